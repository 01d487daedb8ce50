#include "FakeTrayHost.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

FakeTrayHost::FakeTrayHost(QObject *parent)
    : QObject(parent), m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                  QStringLiteral("fake-tray-host")))
{
    m_valid = m_connection.registerObject(watcherPath, this,
                                          QDBusConnection::ExportAllSlots
                                                  | QDBusConnection::ExportAllSignals
                                                  | QDBusConnection::ExportAllProperties)
            && m_connection.registerService(watcherService);
}

FakeTrayHost::~FakeTrayHost()
{
    m_connection.unregisterService(watcherService);
    m_connection.unregisterObject(watcherPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-tray-host"));
}

qint64 FakeTrayHost::ownerProcessId(const QString &item) const
{
    const QDBusReply<uint> pid =
            m_connection.interface()->servicePid(item.section(QLatin1Char('/'), 0, 0));
    return pid.isValid() ? qint64(pid.value()) : -1;
}

void FakeTrayHost::RegisterStatusNotifierItem(const QString &service)
{
    QString item = service;
    // An item may register by path only; its sender is then the service.
    if (item.startsWith(QLatin1Char('/')) && calledFromDBus())
        item = message().service() + item;
    if (!m_items.contains(item))
        m_items.append(item);
    Q_EMIT StatusNotifierItemRegistered(item);
}

void FakeTrayHost::RegisterStatusNotifierHost(const QString &)
{
    Q_EMIT StatusNotifierHostRegistered();
}

void FakeTrayHost::activate(const QString &item, const QPoint &at) const
{
    QDBusMessage activate = QDBusMessage::createMethodCall(
            item.section(QLatin1Char('/'), 0, 0), QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << at.x() << at.y();
    m_connection.send(activate);
}

QVariant FakeTrayHost::itemProperty(const QString &item, const QString &name) const
{
    QDBusMessage get = QDBusMessage::createMethodCall(
            item.section(QLatin1Char('/'), 0, 0), QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply = m_connection.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QByteArray FakeTrayHost::iconPixels(const QString &item) const
{
    const QVariant value = itemProperty(item, QStringLiteral("IconPixmap"));
    if (!value.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument pixmaps = value.value<QDBusArgument>();
    QByteArray pixels;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray data;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> data;
        pixmaps.endStructure();
        pixels += data;
    }
    pixmaps.endArray();
    return pixels;
}
