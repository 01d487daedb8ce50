/*
 * Starts the application and wires its parts together. Unless it is a self-test, the process first
 * claims the single-instance role, and a secondary one sets its exit status and builds nothing
 * more. Otherwise fonts, services, delegate connections and the menu-bar scene follow in that
 * order, and the delegate hears of the finished launch from the event loop. The caller must check
 * exitStatus() before running that loop.
 */
#include "app/VexloApp.h"

#include "BuildConfig.h"
#include "app/AppDelegate.h"
#include "app/AppEnvironment.h"
#include "app/AppNotifications.h"
#include "app/MenuBarExtra.h"
#include "app/SettingsCommand.h"
#include "app/SettingsRouter.h"
#include "app/update/UpdaterController.h"
#include "app/windows/WindowCoordinator.h"
#include "core/dictation/RecordingController.h"
#include "platform/desktop/QuibFontRegistrar.h"
#include "platform/desktop/SingleInstance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {

// Matches on the prefix, so any argument beginning with "--smoke-" skips the single-instance
// claim.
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

    // The container already shows the idle pill while it is built, so the typefaces must be
    // there before it.
    QuibFontRegistrar::registerFonts();
    // After an early return this stays null, so nothing that uses the environment may run in a
    // second start.
    m_environment = std::make_unique<AppEnvironment>();
    m_appDelegate->setShortcuts(&m_environment->globalShortcuts());
    // The container observes the notification the delegate posts.
    connect(m_appDelegate.get(), &AppDelegate::openDashboardPosted, &AppNotifications::standard(),
            &AppNotifications::postOpenDashboard);

    buildScene();
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, m_appDelegate.get(), &AppDelegate::applicationDidFinishLaunching);
}

// Defined here because the header just forward-declares the types its unique_ptrs delete. Members
// go in reverse order of declaration: the settings command and the menu are destroyed before the
// environment they refer to.
VexloApp::~VexloApp() = default;

// Returns true when this process should end. Its status is 0 if the running instance could be
// activated and 1 if not.
bool VexloApp::handOverToRunningInstance(const QStringList &)
{
    m_singleInstance = std::make_unique<SingleInstance>(QStringLiteral(VEXLO_APPLICATION_ID));
    switch (m_singleInstance->claim()) {
    case SingleInstance::Role::secondary:
        m_exitStatus = m_singleInstance->activatePrimary() ? 0 : 1;
        return true;
    case SingleInstance::Role::primary:
        // A later start arrives here as a reopen. Window visibility is looked up at that moment,
        // not when the connection is made.
        connect(m_singleInstance.get(), &SingleInstance::activationRequested, this,
                [this] { m_appDelegate->applicationShouldHandleReopen(hasVisibleWindows()); });
        return false;
    // Starts normally too, but without listening for activations.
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
    m_settingsCommand = std::make_unique<SettingsCommand>(m_environment->settingsRouter(),
                                                          &m_environment->keyEquivalents());
    MenuBarExtra::Commands commands;
    // The menu's commands look up their targets when they run, so the window coordinator isn't
    // asked for here and the updater isn't created until it is wanted.
    commands.openDashboard = [this] { m_environment->windowCoordinator().openDashboard(); };
    commands.openSettings = [this] { m_settingsCommand->trigger(); };
    commands.checkForUpdates = [this] { updaterController().checkForUpdates(); };
    commands.quit = [] { QCoreApplication::quit(); };
    m_menuBarExtra = std::make_unique<MenuBarExtra>(commands);
    m_menuBarExtra->setViewEnvironment(m_environment->viewEnvironment());

    // The icon follows every state of the dictation.
    RecordingController &recording = m_environment->recordingController();
    // The signal reports later changes alone, so the current state is passed on once by hand.
    m_menuBarExtra->setRecordingState(recording.state());
    // The menu is the connection's context object, so the connection ends with it and the lambda
    // can't reach a destroyed menu.
    connect(&recording, &RecordingController::stateChanged, m_menuBarExtra.get(),
            [this, &recording] { m_menuBarExtra->setRecordingState(recording.state()); });
    m_menuBarExtra->show();
}
