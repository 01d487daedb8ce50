#pragma once

#include "app/RecordingOperations.h"
#include "core/shell/AppVersion.h"
#include "models/DictationStyle.h"
#include "models/ModelReadiness.h"
#include "models/RecordingState.h"
#include "permissions/PermissionStatus.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ModelReadinessProviding;
class PermissionAcquisition;
class RecordingController;
class SettingsStore;

// What the menu-bar popover shows, and its actions: the dictation state in the popover's words
// (status text, tone, symbol, button text), whether the record button may be pressed, which
// rows are present, the four settings the popover reads and writes, and the version line.
//
// The dictation state, the microphone permission and the Parakeet model's readiness come
// through `Sources`; refresh() reads them again (following() connects it to the real objects).
// The settings are read from the store and followed through its changes, whoever writes them.
// The footer's commands are signals: the menu-bar extra runs them and puts the popover away.
// Main thread only.
class MenuBarViewModel : public QObject
{
    Q_OBJECT
    // The status text's localisation key; "" in the error state, which shows statusMessage.
    Q_PROPERTY(QString statusLabelKey READ statusLabelKey NOTIFY stateChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY stateChanged)
    // "error", "warning", "brand", "brandBright" or "idle" (each view picks its idle colour).
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY stateChanged)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY stateChanged)
    Q_PROPERTY(QString recordButtonLabelKey READ recordButtonLabelKey NOTIFY stateChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY stateChanged)
    // Transcribing, processing or injecting.
    Q_PROPERTY(bool busy READ isBusy NOTIFY stateChanged)
    Q_PROPERTY(bool recordEnabled READ isRecordEnabled NOTIFY recordEnabledChanged)
    Q_PROPERTY(bool showsMicrophoneRow READ showsMicrophoneRow NOTIFY microphoneStatusChanged)
    Q_PROPERTY(bool showsParakeetRow READ showsParakeetRow NOTIFY parakeetRowChanged)
    Q_PROPERTY(QString parakeetLabel READ parakeetLabel NOTIFY parakeetRowChanged)
    Q_PROPERTY(bool parakeetWorking READ isParakeetWorking NOTIFY parakeetRowChanged)
    Q_PROPERTY(QString lastTranscript READ lastTranscript NOTIFY lastTranscriptChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool llmEnabled READ isLLMEnabled NOTIFY llmEnabledChanged)
    Q_PROPERTY(QString dictationStyle READ dictationStyle WRITE setDictationStyle NOTIFY
                       dictationStyleChanged)
    Q_PROPERTY(QString sttProvider READ sttProvider NOTIFY parakeetRowChanged)
    // The raw values of every dictation style, in declaration order.
    Q_PROPERTY(QStringList styles READ styles CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

public:
    struct Sources
    {
        // The state and the toggle.
        RecordingOperations recording;
        std::function<QString()> lastTranscript;
        std::function<PermissionStatus()> microphoneStatus;
        std::function<ModelReadiness()> parakeetReadiness;
        std::function<QCoro::Task<>()> acquireMicrophone;
    };

    MenuBarViewModel(Sources sources, SettingsStore &settings, QObject *parent = nullptr);

    // Over the application's objects, held weakly, following their changes.
    static std::unique_ptr<MenuBarViewModel> following(RecordingController &recording,
                                                       PermissionAcquisition &permissions,
                                                       ModelReadinessProviding &parakeet,
                                                       SettingsStore &settings);

    // "Vexlo 1.4.0 (57)".
    static QString versionLine(const AppVersion::Info &info);

    RecordingState state() const { return m_state; }
    QString statusLabelKey() const;
    QString statusMessage() const;
    QString statusTone() const;
    QString statusSymbol() const;
    QString recordButtonLabelKey() const;
    bool isRecording() const { return m_state.kind() == RecordingState::Kind::recording; }
    bool isBusy() const;
    bool isRecordEnabled() const;
    bool showsMicrophoneRow() const { return m_microphone != PermissionStatus::granted; }
    bool showsParakeetRow() const;
    QString parakeetLabel() const { return m_readiness.label(); }
    bool isParakeetWorking() const { return m_readiness.isWorking(); }
    // Shown as it stands, also when it is only white space.
    QString lastTranscript() const { return m_lastTranscript; }

    QString language() const { return m_language; }
    void setLanguage(const QString &language);
    bool isLLMEnabled() const { return m_llmEnabled; }
    QString dictationStyle() const { return m_dictationStyle; }
    void setDictationStyle(const QString &style);
    QString sttProvider() const { return m_sttProvider; }
    static QStringList styles();
    QString versionLine() const { return versionLine(AppVersion::bakedIn()); }

    // Each call starts a task of its own that asks the controller to toggle without a style;
    // nothing while the button is disabled.
    Q_INVOKABLE void toggleRecording();
    // Starts a task that asks for the microphone (and opens its settings after a refusal).
    Q_INVOKABLE void requestMicrophone();

    Q_INVOKABLE void openDashboard() { Q_EMIT dashboardRequested(); }
    Q_INVOKABLE void openSettings() { Q_EMIT settingsRequested(); }
    Q_INVOKABLE void checkForUpdates() { Q_EMIT updatesRequested(); }
    Q_INVOKABLE void quit() { Q_EMIT quitRequested(); }
    // Escape: the popover goes away.
    Q_INVOKABLE void dismiss() { Q_EMIT dismissRequested(); }

public Q_SLOTS:
    // Reads the sources again; observers hear only of what changed.
    void refresh();

Q_SIGNALS:
    void stateChanged();
    void recordEnabledChanged();
    void microphoneStatusChanged();
    void parakeetRowChanged();
    void lastTranscriptChanged();
    void languageChanged();
    void llmEnabledChanged();
    void dictationStyleChanged();

    void dashboardRequested();
    void settingsRequested();
    void updatesRequested();
    void quitRequested();
    void dismissRequested();

private:
    void readSettings();

    std::shared_ptr<const Sources> m_sources;
    SettingsStore &m_settings;
    RecordingState m_state;
    QString m_lastTranscript;
    PermissionStatus m_microphone = PermissionStatus::unknown;
    ModelReadiness m_readiness;
    QString m_language;
    bool m_llmEnabled = false;
    QString m_dictationStyle;
    QString m_sttProvider;
};
