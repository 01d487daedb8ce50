#pragma once

#include "DesktopWindows.h"
#include "OnboardingServicesFixture.h"
#include "app/LiveRecordingPill.h"
#include "app/LoginItemSwitch.h"
#include "app/SettingsRouter.h"
#include "app/SileroModelDownload.h"
#include "app/windows/WindowCoordinator.h"
#include "core/stt/SpeechRuntime.h"
#include "core/text/SnippetEngine.h"
#include "models/LaunchSettings.h"
#include "permissions/PermissionAcquisition.h"
#include "platform/desktop/XdgAutostartEntry.h"
#include "storage/TranscriptionStore.h"

#include <QElapsedTimer>
#include <QJSValue>
#include <QObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// A file chooser that answers at once: `answer`, or "" (a cancel) while it is empty.
class FixedFilePicker : public QObject
{
    Q_OBJECT
public:
    QString answer;
    int requests = 0;

    Q_INVOKABLE void pick(const QVariantMap &request, const QJSValue &done);
};

// The dashboard window as the coordinator opens it, with what the settings panes read in its
// view environment: a permission model over fixed answers that counts each read, the speech
// runtime with its real stores in this home (whisper.cpp models from `modelServer`), the login
// item of this home's autostart folder, a file picker that answers at once and a snippet engine. Everything
// reads and writes SettingsStore::standard(), as the views do.
class SettingsWindow
{
public:
    struct Options
    {
        QUrl modelServer = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        // The live permission adapter instead of the fixed one.
        std::optional<PermissionSystemAdapter> permissionSystem;
    };

    SettingsWindow();
    explicit SettingsWindow(Options options);
    ~SettingsWindow();

    // The objectName of the pane the section shows: "<name>Pane", or "emptyPane" for a section
    // whose pane is still to come (a new pane takes its section out of that list).
    static QString paneName(SettingsSection section);

    // Shows the dashboard with the settings on `section` (a router request, as the tray's makes
    // it); false when it did not show.
    bool open(const QString &section);
    // More objects of the view environment, for the panes that read them; before open(). The
    // window's fixture has a home of its own: objects that read files are made after it.
    void addToEnvironment(const QList<QQmlContext::PropertyPair> &objects);
    // Shows the dashboard on that page, without the settings; false when it did not show.
    bool openPage(const QString &page);
    bool close();

    QQuickWindow *window() const { return m_coordinator->dashboardWindow(); }
    QQuickItem *shell() const;
    QQuickItem *item(const QString &objectName) const;
    QQuickItem *panel() const { return item(QStringLiteral("settingsPanel")); }
    QString section() const;
    // A left click at the item's centre, after the frame that placed it.
    bool click(const QString &objectName);
    void click(QQuickItem *item);
    // The option of that label in the open picker, clicked.
    bool choose(const QString &picker, const QString &label);

    PermissionStatus microphone = PermissionStatus::granted;
    PermissionStatus accessibility = PermissionStatus::granted;
    // When the microphone's status was read, in milliseconds on `clock` (started with the window).
    QList<qint64> microphoneReads;
    QElapsedTimer clock;
    int microphoneRequests = 0;
    int accessibilityRequests = 0;
    std::unique_ptr<PermissionAcquisition> permissions;

    QTemporaryDir home;
    QString autostartFolder() const;
    std::shared_ptr<XdgAutostartEntry> autostart;
    std::unique_ptr<LoginItemSwitch> loginItem;
    std::unique_ptr<SpeechRuntime> speechRuntime;
    FixedFilePicker filePicker;
    SnippetEngine snippetEngine;
    SettingsRouter router;
    // The Silero model of this home, fetched from `modelServer`.
    std::unique_ptr<SileroModelDownload> sileroModel;

private:
    std::unique_ptr<OnboardingServicesFixture> m_onboarding;
    std::unique_ptr<LaunchSettings> m_launchSettings;
    std::unique_ptr<TranscriptionStore> m_history;
    std::unique_ptr<LiveRecordingPill> m_pill;
    std::unique_ptr<WindowCoordinator> m_coordinator;
    QList<QQmlContext::PropertyPair> m_environment;
};
