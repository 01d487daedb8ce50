#pragma once

#include <QObject>
#include <QString>

// The application's own notification centre: the two notifications the container observes. The
// entry posts the open-dashboard notification once launching has finished and whenever the user
// opens the application again; the became-active notification follows the application state of
// Qt (one of our windows got the focus) and can be posted by whoever knows better.
//
// Observers connect to the signals with a queued connection, so each post is handled in a fresh
// pass of the main event loop, after the code that posted it has returned.
class AppNotifications : public QObject
{
    Q_OBJECT
public:
    // The process-wide centre, created on first use on the main thread.
    static AppNotifications &standard();

    explicit AppNotifications(QObject *parent = nullptr);

    void postOpenDashboard();
    void postDidBecomeActive();

Q_SIGNALS:
    void openDashboard();
    void didBecomeActive();
};
