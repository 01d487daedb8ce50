#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

// A system tray host on the session bus, as a desktop panel provides one: the
// org.kde.StatusNotifierWatcher that tray icons register with. Applications started after it
// see a tray and register their icons here. Nothing is drawn.
class FakeTrayHost : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    explicit FakeTrayHost(QObject *parent = nullptr);
    ~FakeTrayHost() override;

    // False when the bus refused the watcher's name or path.
    bool isValid() const { return m_valid; }

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // The bus names the icons registered under.
    QStringList registeredItems() const { return m_items; }

    // The process behind an icon's bus name while it is on the bus, else -1.
    qint64 ownerProcessId(const QString &item) const;
    // A property of the icon's org.kde.StatusNotifierItem ("Status", "IconPixmap", …), read
    // from its owner as a tray host reads it; invalid when there is no answer.
    QVariant itemProperty(const QString &item, const QString &name) const;
    // The icon's pixels at every size it offers ("IconPixmap"), one after the other.
    QByteArray iconPixels(const QString &item) const;
    // Clicks the entry of the icon's menu (com.canonical.dbusmenu) whose label, without its
    // mnemonic marks, is `label`, as a panel does when the user picks it; false when there is
    // no such entry or the click was not taken.
    bool activateMenuEntry(const QString &item, const QString &label) const;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service);
    void RegisterStatusNotifierHost(const QString &service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QDBusConnection m_connection;
    QStringList m_items;
    bool m_valid = false;
};
