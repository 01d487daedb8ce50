#include "app/VexloApp.h"

#include "BuildConfig.h"
#include "app/AppDelegate.h"
#include "app/MenuBarExtra.h"
#include "app/SettingsCommand.h"
#include "app/SettingsRouter.h"
#include "app/UpdaterController.h"
#include "app/WindowCoordinator.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "models/LaunchSettings.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/SettingsStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {

bool requestsSelfTest(const QStringList &arguments)
{
    return std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
        return argument.startsWith(QLatin1String("--smoke-"));
    });
}

bool hasVisibleWindows()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWindow *window) { return window->isVisible(); });
}

} // namespace

VexloApp::VexloApp(const QStringList &arguments, QObject *parent)
    : QObject(parent), m_appDelegate(std::make_unique<AppDelegate>(arguments))
{
    // A self-test runs in a process of its own, also while the application is running.
    if (!requestsSelfTest(arguments) && handOverToRunningInstance(arguments))
        return;

    // Stand-in for the dependency container until it lands: the global shortcuts, the launch
    // settings, the settings router and the window coordinator, with the open-dashboard and
    // became-active observers.
    SettingsStore &store = SettingsStore::standard();
    m_shortcutGrabber = std::make_unique<XcbShortcutGrabber>();
    m_shortcuts = std::make_unique<GlobalShortcuts>(store, *m_shortcutGrabber);
    DictationShortcuts::declareAll(*m_shortcuts);
    m_appDelegate->setShortcuts(m_shortcuts.get());
    m_launchSettings = std::make_unique<LaunchSettings>(store);
    m_settingsRouter = std::make_unique<SettingsRouter>();
    m_windowCoordinator = std::make_unique<WindowCoordinator>(*m_launchSettings, store);
    m_settingsRouter->setOpenWindow([this] { m_windowCoordinator->openDashboard(); });
    connect(
            m_appDelegate.get(), &AppDelegate::openDashboardPosted, this,
            [this] { m_windowCoordinator->launchJourney().presentInitialWindow(); },
            Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                LaunchJourney &journey = m_windowCoordinator->launchJourney();
                if (state == Qt::ApplicationActive && !journey.hasPresentedInitialWindow())
                    journey.presentInitialWindow();
            });

    buildScene();
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, m_appDelegate.get(), &AppDelegate::applicationDidFinishLaunching);
}

VexloApp::~VexloApp() = default;

bool VexloApp::handOverToRunningInstance(const QStringList &)
{
    m_singleInstance = std::make_unique<SingleInstance>(QStringLiteral(VEXLO_APPLICATION_ID));
    switch (m_singleInstance->claim()) {
    case SingleInstance::Role::secondary:
        m_exitStatus = m_singleInstance->activatePrimary() ? 0 : 1;
        return true;
    case SingleInstance::Role::primary:
        connect(m_singleInstance.get(), &SingleInstance::activationRequested, this,
                [this] { m_appDelegate->applicationShouldHandleReopen(hasVisibleWindows()); });
        return false;
    case SingleInstance::Role::alone:
        return false;
    }
    return false;
}

UpdaterController &VexloApp::updaterController()
{
    if (!m_updaterController)
        m_updaterController = std::make_unique<UpdaterController>();
    return *m_updaterController;
}

void VexloApp::buildScene()
{
    m_settingsCommand = std::make_unique<SettingsCommand>(*m_settingsRouter);
    MenuBarExtra::Commands commands;
    commands.openDashboard = [this] { m_windowCoordinator->openDashboard(); };
    commands.openSettings = [this] { m_settingsCommand->trigger(); };
    commands.checkForUpdates = [this] { updaterController().checkForUpdates(); };
    commands.quit = [] { QCoreApplication::quit(); };
    m_menuBarExtra = std::make_unique<MenuBarExtra>(commands);
    m_menuBarExtra->show();
}
