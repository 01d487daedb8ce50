#pragma once

#include <QObject>
#include <QStringList>

class GlobalShortcuts;

// Finishes the start-up once the event loop runs, and answers when the application is started
// again. Closing windows never ends the process; only the quit command does. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    // The notification that asks for the first window (the container observes it).
    static QString openDashboardNotification() { return QStringLiteral("Vexlo.openDashboard"); }
    // How long after launching the first window is asked for.
    static constexpr int openDashboardDelayMs = 100;

    explicit AppDelegate(const QStringList &arguments, QObject *parent = nullptr);

    // The application's global shortcuts, whose rendering the shortcut self-test prints.
    void setShortcuts(GlobalShortcuts *shortcuts) { m_shortcuts = shortcuts; }

    // The self-tests that run after the container, then the open-dashboard notification a tenth
    // of a second later. The fonts are registered before the container is made (VexloApp).
    void applicationDidFinishLaunching();
    // Posts the open-dashboard notification in the next pass of the event loop, whether or not a
    // window is visible; the application handles every reopen itself.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }

Q_SIGNALS:
    // The open-dashboard notification was posted.
    void openDashboardPosted();

private:
    void postOpenDashboard();

    QStringList m_arguments;
    GlobalShortcuts *m_shortcuts = nullptr;
};
