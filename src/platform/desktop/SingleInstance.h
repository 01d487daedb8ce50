#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// One instance of the application per user session. The first start owns the session-bus name
// that is the application id and serves org.freedesktop.Application's Activate at the id's
// object path (/app/vexlo/Vexlo); a later start asks it to activate and then ends.
//
// Without a session bus there is no way to tell, and every start runs on its own.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        primary, // this process owns the name and answers activations
        secondary, // another process owns it
        alone, // no session bus
    };

    explicit SingleInstance(const QString &applicationId,
                            const QDBusConnection &connection = QDBusConnection::sessionBus(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString objectPath(const QString &applicationId);

    // Tries to own the name; as primary, activations are delivered from now on.
    Role claim();
    // Asks the owner of the name to activate; false (logged) when it did not answer in time.
    bool activatePrimary(int timeoutMs = 10000);

Q_SIGNALS:
    // Someone started the application again (a second start, a launcher).
    void activationRequested();

private:
    friend class SingleInstanceAdaptor;

    QString m_applicationId;
    QDBusConnection m_connection;
    bool m_registered = false;
};
