/*
 * Reads and switches the session's accessibility flag through D-Bus calls to its launcher, and
 * keeps a process-wide copy of the flag. The copy is EnabledState: its follow() subscribes to
 * change signals and to the launcher's coming and going, and each piece of news ends in report().
 * isEnabled() answers from the copy and blocks only while nothing is known yet; setEnabled()
 * writes to the launcher and then updates the copy itself. address() bypasses the copy and asks
 * the launcher on every call.
 */
#include "platform/atspi/AccessibilityBus.h"

#include "support/Logging.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QThread>

#include <atomic>

namespace {

Q_LOGGING_CATEGORY(lcAccessibility, "Vexlo.accessibility")

const QString launcherPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString enabledProperty = QStringLiteral("IsEnabled");

// Only builds the message; callLauncher() sends it.
QDBusMessage launcherCall(const QString &interface, const QString &method,
                          const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(AccessibilityBus::launcherService(),
                                                          launcherPath, interface, method);
    message.setArguments(arguments);
    // No auto-start: a session without the launcher simply has no accessibility.
    message.setAutoStartService(false);
    return message;
}

std::optional<QDBusMessage> callLauncher(const QString &interface, const QString &method,
                                         const QVariantList &arguments = {})
{
    // Blocks the calling thread without running its event loop, for at most launcherTimeoutMs (500
    // ms). An error reply and a time-out both come back as something other than ReplyMessage, so
    // callers see either a real answer or none.
    const QDBusMessage reply =
            QDBusConnection::sessionBus().call(launcherCall(interface, method, arguments),
                                               QDBus::Block, AccessibilityBus::launcherTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

// The launcher's state as last heard, on the main thread; read from any thread.
class EnabledState : public QObject
{
    Q_OBJECT

public:
    // "unknown" is kept apart from "off" because it alone makes isEnabled() ask the launcher.
    enum Known : int { unknown, off, on };

    static EnabledState &shared()
    {
        // Created once, by whichever thread comes first, and never deleted. The object is moved to
        // the application's thread so that its signal handlers run there; with no application
        // object yet, it stays on the creating thread.
        static EnabledState *const state = [] {
            auto *made = new EnabledState;
            if (QCoreApplication *application = QCoreApplication::instance())
                made->moveToThread(application->thread());
            // Queued, so the creating thread does not wait and follow() runs from the event loop
            // of the object's own thread. Until that loop turns, the copy stays unknown unless
            // isEnabled() or setEnabled() fills it.
            QMetaObject::invokeMethod(
                    made, [made] { made->follow(); }, Qt::QueuedConnection);
            return made;
        }();
        return *state;
    }

    Known known() const { return Known(m_known.load()); }

    // Every report bumps the generation, so an answer to an older question cannot overwrite it.
    void report(bool enabled)
    {
        ++m_generation;
        m_known.store(enabled ? on : off);
    }

private:
    void follow()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Subscribing comes before the first question in ask(): a change that happens between the
        // two is then heard as a signal instead of being lost. The slot is looked up by its
        // signature text, so the parameter types here and in propertiesChanged() must stay in
        // step.
        bus.connect(AccessibilityBus::launcherService(), launcherPath, propertiesInterface,
                    QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        // A launcher that goes away takes the bus with it; one that comes is asked afresh.
        auto *owner = new QDBusServiceWatcher(AccessibilityBus::launcherService(), bus,
                                              QDBusServiceWatcher::WatchForOwnerChange, this);
        QObject::connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
                         [this](const QString &, const QString &, const QString &newOwner) {
                             // An empty new owner means that nobody holds the launcher's bus name
                             // any more.
                             if (newOwner.isEmpty())
                                 report(false);
                             else
                                 ask();
                         });
        ask();
    }

    void ask()
    {
        // Remembers which generation the question belongs to, before it is sent.
        const quint64 asked = m_generation.load();
        auto *pending = new QDBusPendingCallWatcher(
                QDBusConnection::sessionBus().asyncCall(AccessibilityBus::isEnabledQuery(),
                                                        AccessibilityBus::launcherTimeoutMs),
                this);
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                         [this, asked](QDBusPendingCallWatcher *call) {
                             call->deleteLater();
                             // If the question went out at generation 3 and a signal was reported
                             // meanwhile, the generation is now 4 and the answer is dropped. A
                             // failed or timed-out question that is still current is recorded as
                             // off.
                             if (m_generation.load() == asked)
                                 report(AccessibilityBus::isEnabledAnswer(call->reply()));
                         });
    }

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed,
                           const QStringList &invalidated)
    {
        // This signal is shared by all interfaces at the launcher's path, so those of others are
        // filtered out.
        if (interface != statusInterface)
            return;
        if (changed.contains(enabledProperty)) {
            QVariant value = changed.value(enabledProperty);
            // A value still inside its D-Bus wrapper has to be taken out first, since toBool() on
            // the wrapper would give false whatever it holds.
            if (value.userType() == qMetaTypeId<QDBusVariant>())
                value = qvariant_cast<QDBusVariant>(value).variant();
            report(value.toBool());
        } else if (invalidated.contains(enabledProperty)) {
            // An invalidated property is announced by name only, without its new value, so the
            // value has to be fetched.
            ask();
        }
    }

private:
    // Atomic because isEnabled() and setEnabled() may read and report on other threads while the
    // signal handlers report on the object's own.
    std::atomic<int> m_known{unknown};
    std::atomic<quint64> m_generation{0};
};

} // namespace

QString AccessibilityBus::launcherService()
{
    return QStringLiteral("org.a11y.Bus");
}

QDBusMessage AccessibilityBus::isEnabledQuery(const QString &service)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
            service, launcherPath, propertiesInterface, QStringLiteral("Get"));
    message.setArguments({statusInterface, QStringLiteral("IsEnabled")});
    message.setAutoStartService(false);
    return message;
}

bool AccessibilityBus::isEnabledAnswer(const QDBusMessage &reply)
{
    // The emptiness test must come before constFirst(), which requires a non-empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void AccessibilityBus::watch()
{
    // Creating the shared object is what starts the following; later calls find it made and do
    // nothing.
    EnabledState::shared();
}

bool AccessibilityBus::isEnabled()
{
    EnabledState &state = EnabledState::shared();
    switch (state.known()) {
    case EnabledState::on:
        return true;
    case EnabledState::off:
        return false;
    case EnabledState::unknown:
        break;
    }
    // The result is recorded even when the call failed, so a silent launcher costs one wait of up
    // to 500 ms and later checks answer "off" at once, until a signal or a new owner says
    // otherwise.
    const bool enabled = isEnabledAnswer(
            QDBusConnection::sessionBus().call(isEnabledQuery(), QDBus::Block, launcherTimeoutMs));
    state.report(enabled);
    return enabled;
}

bool AccessibilityBus::setEnabled(bool enabled)
{
    // The standard Set method takes its value as a D-Bus variant, hence the QDBusVariant wrapper;
    // a bare bool would give the message a different signature. Any reply that is not an error
    // counts as success.
    const bool set = callLauncher(propertiesInterface, QStringLiteral("Set"),
                                  {statusInterface, enabledProperty,
                                   QVariant::fromValue(QDBusVariant(enabled))})
                             .has_value();
    // Recorded without waiting for the change signal, so that an isEnabled() right after sees the
    // new state. It also outdates a question that is still on its way.
    if (set)
        EnabledState::shared().report(enabled);
    return set;
}

bool AccessibilityBus::enable()
{
    if (isEnabled())
        return true;
    // When the switch fails, the second test is skipped.
    if (!setEnabled(true) || !isEnabled()) {
        Log::warning(lcAccessibility,
                     QStringLiteral("Accessibility is off and could not be switched on (no "
                                    "accessibility bus)"));
        return false;
    }
    Log::info(lcAccessibility,
              QStringLiteral("Accessibility was off and is now on; applications started "
                             "before now become reachable after a restart"));
    return true;
}

std::optional<QString> AccessibilityBus::address()
{
    const std::optional<QDBusMessage> reply =
            callLauncher(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // An error, a reply without arguments and an empty address all become "none", so a returned
    // address is never empty.
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    const QString address = reply->arguments().constFirst().toString();
    if (address.isEmpty())
        return std::nullopt;
    return address;
}

#include "AccessibilityBus.moc"
