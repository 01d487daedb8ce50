#pragma once

#include "app/LaunchJourney.h"
#include "app/OnboardingController.h"

#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantMap>

#include <memory>
#include <optional>

class AppWindow;
class LaunchSettings;
class QQuickWindow;
class QWindow;
class SettingsStore;

// Owns the application's three ordinary windows: the dashboard, the onboarding window and the
// What's New window. It builds each on demand around its QML view, brings a window that is
// already up to the front instead of making a second one, activates the application whenever it
// shows a window, and owns the launch journey, whose presentation closures open these windows.
//
// It holds the windows weakly: a closed window is gone and the next request builds a new one.
// Main thread only; QmlModule::registerTypes() must have run before the first window.
class WindowCoordinator : public QObject
{
    Q_OBJECT
public:
    // The dashboard's frame is kept in `store` under this name.
    static QString dashboardFrameName() { return QStringLiteral("VexloDashboardWindow"); }

    static QUrl dashboardView();
    static QUrl onboardingView();
    static QUrl whatsNewView();

    // What the What's New window shows for a release: version, headlineKey, items (id,
    // systemImage, titleKey, textKey).
    static QVariantMap releaseProperties(const WhatsNewRelease &release);

    // Every onboarding window's controller carries `onboardingServices`. The launch journey asks
    // `currentVersion` and `release` (by default the running version and the built-in notes).
    WindowCoordinator(
            LaunchSettings &launchSettings, SettingsStore &store,
            OnboardingController::Services onboardingServices,
            LaunchJourney::VersionProvider currentVersion = LaunchJourney::defaultCurrentVersion(),
            LaunchJourney::ReleaseLookup release = LaunchJourney::defaultRelease(),
            QObject *parent = nullptr);
    ~WindowCoordinator() override;

    // The shared objects every window's view reads by name ("env", "recordingController", …);
    // views built afterwards receive them.
    void setViewEnvironment(const QList<QQmlContext::PropertyPair> &objects);

    // Shows the dashboard, or brings it to the front.
    void openDashboard();

    // Made on first use and kept.
    LaunchJourney &launchJourney();

    QQuickWindow *dashboardWindow() const;
    QQuickWindow *onboardingWindow() const;
    QQuickWindow *whatsNewWindow() const;

private:
    void showOnboardingWindow();
    void showWhatsNewWindow(const WhatsNewRelease &release);
    void completeOnboarding();
    void dismissWhatsNew(bool openDashboardAfterwards);

    AppWindow *makeAppWindow(const QSize &size, Qt::WindowFlags flags);

    LaunchSettings &m_launchSettings;
    SettingsStore &m_store;
    OnboardingController::Services m_onboardingServices;
    LaunchJourney::VersionProvider m_currentVersion;
    LaunchJourney::ReleaseLookup m_release;
    QQmlEngine m_engine;
    QList<QQmlContext::PropertyPair> m_viewEnvironment;
    std::unique_ptr<LaunchJourney> m_launchJourney;
    QPointer<AppWindow> m_dashboardWindow;
    QPointer<AppWindow> m_onboardingWindow;
    QPointer<AppWindow> m_whatsNewWindow;
    std::optional<QMetaObject::Connection> m_whatsNewCloseObserver;
};
