/*
 * Acts as the tray's watcher on the session bus and as a client of the items that register with
 * it. An item's string is its service name, with an object path behind it if it registered by
 * path; the helpers cut it at the first slash to address the service. Properties, icon and menu
 * are then fetched with blocking calls of up to five seconds, so the item must be served by
 * another process or thread. A menu click builds on this: property, layout, search, event.
 */
#include "FakeTrayHost.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

// The id of the entry labelled `label` in one node of a dbusmenu layout, (ia{sv}av), or -1.
int findEntry(const QDBusArgument &node, const QString &label)
{
    // A node is an id, a property map and an array of child nodes, each child wrapped in a
    // variant. The search goes depth first and tests a node before its children, so the first
    // match in menu order wins.
    int id = -1;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    int found = -1;
    QString shown = properties.value(QStringLiteral("label")).toString();
    // Underscores mark access keys in dbusmenu labels: "_Quit" is compared as "Quit". A label to
    // search for must therefore contain none.
    shown.remove(QLatin1Char('_'));
    if (shown == label)
        found = id;
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        // The loop goes on after a hit, because the array has to be read to its end before
        // endArray(). Later matches do not replace the first.
        const int inChild = findEntry(child.variant().value<QDBusArgument>(), label);
        if (found < 0)
            found = inChild;
    }
    node.endArray();
    node.endStructure();
    return found;
}

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

// The connection name is fixed, so a second host in the same process would share this connection
// and lose it when the first is destroyed.
FakeTrayHost::FakeTrayHost(QObject *parent)
    : QObject(parent), m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                  QStringLiteral("fake-tray-host")))
{
    // The object is registered before the service name, so an item that reacts to the watcher's
    // appearance can register at once.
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
    // ":1.42/StatusNotifierItem" is cut to ":1.42", and the bus is asked which process owns it. A
    // name without an owner gives -1.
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
    // A repeated registration keeps a single entry but still emits the signal.
    if (!m_items.contains(item))
        m_items.append(item);
    Q_EMIT StatusNotifierItemRegistered(item);
}

void FakeTrayHost::RegisterStatusNotifierHost(const QString &)
{
    Q_EMIT StatusNotifierHostRegistered();
}

QVariant FakeTrayHost::itemProperty(const QString &item, const QString &name) const
{
    // The object path is fixed; a path contained in the item's string is not used here. An error
    // or timeout gives an invalid QVariant.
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
    // Const matters: on a non-const QDBusArgument, beginStructure() picks the overload for
    // writing.
    const QDBusArgument pixmaps = value.value<QDBusArgument>();
    QByteArray pixels;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray data;
        pixmaps.beginStructure();
        // Width and height are read to move past them and then dropped. The result joins the bytes
        // of all sizes the item offers, which serves for comparing icons but not for drawing one.
        pixmaps >> width >> height >> data;
        pixmaps.endStructure();
        pixels += data;
    }
    pixmaps.endArray();
    return pixels;
}

bool FakeTrayHost::activateMenuEntry(const QString &item, const QString &label) const
{
    const QString service = item.section(QLatin1Char('/'), 0, 0);
    const QString menu = itemProperty(item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    // Also taken when the property could not be read, since an invalid value converts to an empty
    // path.
    if (menu.isEmpty())
        return false;
    const QString interface = QStringLiteral("com.canonical.dbusmenu");
    QDBusMessage layout =
            QDBusMessage::createMethodCall(service, menu, interface, QStringLiteral("GetLayout"));
    // Parent 0 is the root, depth -1 asks for the whole tree, and the empty list asks for all
    // properties. The reply holds a revision and then the layout, hence the index 1 below.
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = m_connection.call(layout, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return false;
    const int id = findEntry(reply.arguments().at(1).value<QDBusArgument>(), label);
    if (id < 0)
        return false;
    QDBusMessage click =
            QDBusMessage::createMethodCall(service, menu, interface, QStringLiteral("Event"));
    click << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << uint(0);
    // True means the item answered the event without an error; whatever the entry triggers may
    // still be to come.
    return m_connection.call(click, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}
