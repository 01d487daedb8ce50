/*
 * Turns application events into Qt signals that any observer can connect to, and derives one of
 * them from the application's own state changes.
 */
#include "app/AppNotifications.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

AppNotifications &AppNotifications::standard()
{
    static QPointer<AppNotifications> center;
    // The application object owns the centre; once it deletes it, the QPointer reads null instead
    // of dangling.
    if (!center)
        center = new AppNotifications(QCoreApplication::instance());
    return *center;
}

AppNotifications::AppNotifications(QObject *parent) : QObject(parent)
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        postDidBecomeActive();
                });
    }
}

void AppNotifications::postOpenDashboard()
{
    Q_EMIT openDashboard();
}

void AppNotifications::postDidBecomeActive()
{
    Q_EMIT didBecomeActive();
}
