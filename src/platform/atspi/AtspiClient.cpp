/*
 * Works with the widgets of other applications over the accessibility bus: finds the focused
 * element of a process, reads its role or selected text, and replaces its selection. Every request
 * goes through call(), which obtains the connection, suspends until the reply and reports failure
 * as a value; property(), children() and states() decode such replies for the rest.
 * focusedElement() comes first, as its result is the element the other operations take. The
 * connection and the last focused element are kept between calls, and both are checked before
 * reuse.
 */
#include "platform/atspi/AtspiClient.h"

#include "core/desktop/TextInjector.h"
#include "platform/atspi/AccessibilityBus.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <atspi/atspi-constants.h>

namespace {

const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString editableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString getMethod = QStringLiteral("Get");
const QString getChildrenMethod = QStringLiteral("GetChildren");
const QString getStateMethod = QStringLiteral("GetState");
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
const QString processIdMethod = QStringLiteral("GetConnectionUnixProcessID");
const QString getInterfacesMethod = QStringLiteral("GetInterfaces");
const QString getTextMethod = QStringLiteral("GetText");
const QString characterCountProperty = QStringLiteral("CharacterCount");
const QString getSelectionCountMethod = QStringLiteral("GetNSelections");
const QString getSelectionMethod = QStringLiteral("GetSelection");
const QString caretOffsetProperty = QStringLiteral("CaretOffset");
const QString setTextContentsMethod = QStringLiteral("SetTextContents");
const QString setCaretOffsetMethod = QStringLiteral("SetCaretOffset");
const QString getRoleMethod = QStringLiteral("GetRole");

// Builds call arguments without a std::initializer_list, which g++ 12 mishandles inside co_await.
template<typename... Values>
QVariantList argumentList(const Values &...values)
{
    QVariantList list;
    (list.append(QVariant::fromValue(values)), ...);
    return list;
}

// The state's number is its bit position: ATSPI_STATE_ACTIVE is 1, so a set of 0b10 has it.
bool hasState(quint64 states, AtspiStateType state)
{
    return (states >> int(state)) & 1;
}

// Toolkits count text offsets differently: GTK in code points, Qt in UTF-16 units. Which one a
// field uses shows in its character count against the text it returned.
enum class OffsetUnit { utf16, codePoint };

// "a😀" is 3 UTF-16 units but 2 code points: a count of 3 means utf16, 2 means codePoint, and 4
// fits neither and gives none. For text without surrogate pairs both counts agree; utf16 is then
// answered, and the choice makes no difference because the offsets are the same.
std::optional<OffsetUnit> offsetUnit(const QString &value, int characterCount)
{
    if (characterCount == value.size())
        return OffsetUnit::utf16;
    if (characterCount == value.toUcs4().size())
        return OffsetUnit::codePoint;
    return std::nullopt;
}

// Turns a toolkit's offset into a QString index, or none when it lies outside the text. The end
// itself is allowed, since a caret can stand after the last character. In "a😀b", code point offset
// 2 steps from 0 to 1 to 3 and gives 3; offset 3 gives 4, the end; offset 4 gives none.
std::optional<qsizetype> toUtf16(const QString &value, int offset, OffsetUnit unit)
{
    if (offset < 0)
        return std::nullopt;
    if (unit == OffsetUnit::utf16)
        return offset <= value.size() ? std::optional<qsizetype>(offset) : std::nullopt;
    qsizetype position = 0;
    for (int counted = 0; counted < offset; ++counted) {
        if (position >= value.size())
            return std::nullopt;
        // A surrogate pair is one code point but two QString units. A high surrogate at the very
        // end has no partner and counts as one, so the position never passes the end.
        position += value.at(position).isHighSurrogate() && position + 1 < value.size() ? 2 : 1;
    }
    return position;
}

// The way back from toUtf16(): position 3 in "a😀b" has "a😀" before it, which is 2 code points. The
// position must lie within the text.
int fromUtf16(const QString &value, qsizetype position, OffsetUnit unit)
{
    if (unit == OffsetUnit::utf16)
        return int(position);
    return int(QStringView(value).left(position).toUcs4().size());
}

} // namespace

AtspiClient &AtspiClient::shared()
{
    static AtspiClient client;
    return client;
}

std::optional<QDBusConnection> AtspiClient::connection()
{
    // A connection that has dropped, for example because the bus was restarted, fails this test
    // and is replaced below.
    if (m_connection && m_connection->isConnected())
        return m_connection;
    const std::optional<QString> address = AccessibilityBus::address();
    if (!address)
        return std::nullopt;
    // Qt keeps connections by name and hands out the existing one when a name is used again, so
    // each attempt gets a new name; reusing the old one could return the dead connection.
    static int generation = 0;
    const QString name = QStringLiteral("vexlo-atspi-%1").arg(++generation);
    QDBusConnection connection = QDBusConnection::connectToBus(*address, name);
    if (!connection.isConnected()) {
        // Even a failed attempt is registered under its name and has to be removed again.
        QDBusConnection::disconnectFromBus(name);
        return std::nullopt;
    }
    // The old connection is given up only after the new one is up.
    if (m_connection)
        QDBusConnection::disconnectFromBus(m_connection->name());
    m_connection = connection;
    return m_connection;
}

// The parameters are taken by value because the coroutine goes on after its first suspension, when
// references to a caller's temporaries might no longer be valid. The same holds for the other
// coroutines here.
QCoro::Task<AtspiClient::Reply> AtspiClient::call(AtspiObject object, QString interface,
                                                  QString method, QVariantList arguments)
{
    // The local copy keeps a handle to this connection across the wait below, even if another call
    // replaces m_connection meanwhile.
    const std::optional<QDBusConnection> bus = connection();
    if (!bus)
        co_return Reply();
    QDBusMessage message =
            QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    const QDBusMessage reply = co_await bus->asyncCall(message, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Reply failed;
        // Separates an application that does not answer from one that answers with an error: the
        // searches give up on the first and carry on after the second.
        failed.timedOut = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
        co_return failed;
    }
    co_return Reply{true, false, reply.arguments()};
}

QCoro::Task<std::optional<QVariant>> AtspiClient::property(AtspiObject object, QString interface,
                                                           QString name)
{
    const Reply reply =
            co_await call(object, propertiesInterface, getMethod, argumentList(interface, name));
    if (!reply.ok || reply.arguments.isEmpty())
        co_return std::nullopt;
    // The properties interface returns each value inside a variant, which is unwrapped here.
    // Failure of any kind, a time-out included, gives none.
    co_return reply.arguments.constFirst().value<QDBusVariant>().variant();
}

// None means that the question failed, an empty list that the object has no children. `timedOut`
// may be null; otherwise it has to stay alive until the task finishes, as it is written after the
// wait.
QCoro::Task<std::optional<QList<AtspiObject>>> AtspiClient::children(AtspiObject object,
                                                                     bool *timedOut)
{
    const Reply reply = co_await call(object, accessibleInterface, getChildrenMethod);
    // Written before the early exit below, since a time-out is one of the cases that leave there.
    if (timedOut)
        *timedOut = reply.timedOut;
    if (!reply.ok || reply.arguments.isEmpty()
        || !reply.arguments.constFirst().canConvert<QDBusArgument>())
        co_return std::nullopt;
    const auto argument = reply.arguments.constFirst().value<QDBusArgument>();
    QList<AtspiObject> result;
    // The reply is an array of pairs of bus name and object path, read strictly in that order.
    // Each begin call needs its matching end call, or the reading position goes wrong for what
    // follows.
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        result.append({service, path.path()});
    }
    argument.endArray();
    co_return result;
}

QCoro::Task<std::optional<quint64>> AtspiClient::states(AtspiObject object, bool *timedOut)
{
    const Reply reply = co_await call(object, accessibleInterface, getStateMethod);
    if (timedOut)
        *timedOut = reply.timedOut;
    if (!reply.ok || reply.arguments.isEmpty()
        || !reply.arguments.constFirst().canConvert<QDBusArgument>())
        co_return std::nullopt;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments.constFirst());
    quint64 states = 0;
    // The set arrives as 32-bit words, lowest first: {2, 1} becomes 0x100000002. The widening
    // comes before the shift because shifting a 32-bit value by 32 is undefined. A missing second
    // word leaves the upper half zero, and words past the second are ignored.
    for (int index = 0; index < words.size() && index < 2; ++index)
        states |= quint64(words.at(index)) << (32 * index);
    co_return states;
}

// Tries the element found last time before searching, because confirming it takes one request
// while a search may take hundreds.
QCoro::Task<std::optional<AtspiObject>> AtspiClient::focusedElement(qint32 processId)
{
    if (processId <= 0)
        co_return std::nullopt;
    if (m_lastFocused && m_lastFocusedProcess == processId) {
        // Copied because another call may reset or replace m_lastFocused while this one is
        // suspended.
        const AtspiObject last = *m_lastFocused;
        const std::optional<quint64> lastStates = co_await states(last);
        // An element that has gone away either fails to answer or reports itself defunct; both
        // lead to a new search.
        if (lastStates && hasState(*lastStates, ATSPI_STATE_FOCUSED)
            && !hasState(*lastStates, ATSPI_STATE_DEFUNCT))
            co_return last;
    }
    // Cleared before the search, so that one without a result leaves no old element behind.
    m_lastFocused.reset();
    std::optional<AtspiObject> found = co_await searchApplications(processId);
    if (found) {
        m_lastFocusedProcess = processId;
        m_lastFocused = found;
    }
    co_return found;
}

QCoro::Task<std::optional<AtspiObject>> AtspiClient::searchApplications(qint32 processId)
{
    // One clock runs for the whole search. searchFocused() gets a copy with the same starting
    // time, so several applications share a single time budget.
    QElapsedTimer started;
    started.start();
    // Named rather than braced inside co_await: g++ 12 destroys such temporaries twice.
    const AtspiObject registryRoot{registryService, rootPath};
    const AtspiObject bus{busService, busPath};
    const std::optional<QList<AtspiObject>> applications = co_await children(registryRoot);
    if (!applications)
        co_return std::nullopt;
    for (const AtspiObject &application : *applications) {
        const QVariantList arguments = argumentList(application.service);
        // The list of applications holds only bus names, so the bus itself is asked which process
        // owns each. An application whose owner cannot be learned is passed over.
        const Reply owner = co_await call(bus, busService, processIdMethod, arguments);
        if (!owner.ok || owner.arguments.isEmpty()
            || owner.arguments.constFirst().toLongLong() != processId)
            continue;
        // One process can hold more than one accessible application (toolkit bridges, helpers).
        if (std::optional<AtspiObject> focused = co_await searchFocused(application, started))
            co_return focused;
        if (started.hasExpired(searchTimeoutMs))
            break;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<AtspiObject>> AtspiClient::searchFocused(AtspiObject application,
                                                                   QElapsedTimer started)
{
    // Depth first, windows that are active first, only into what is showing: the focused element
    // is in the active window, and large lists that manage their own children are skipped.
    QList<AtspiObject> pending{application};
    int visited = 0;
    while (!pending.isEmpty() && visited < searchNodeLimit && !started.hasExpired(searchTimeoutMs)) {
        const AtspiObject node = pending.takeLast();
        bool timedOut = false;
        const std::optional<QList<AtspiObject>> nodeChildren = co_await children(node, &timedOut);
        if (timedOut)
            co_return std::nullopt; // a hung application: waiting on would only add time-outs
        // Any failure other than a time-out costs only this branch of the tree.
        if (!nodeChildren)
            continue;
        QList<AtspiObject> active;
        QList<AtspiObject> others;
        for (const AtspiObject &child : *nodeChildren) {
            // The limits are checked for each child as well, because every child costs a request
            // and a single node can have thousands of them.
            if (++visited > searchNodeLimit || started.hasExpired(searchTimeoutMs))
                co_return std::nullopt;
            const std::optional<quint64> childStates = co_await states(child, &timedOut);
            if (timedOut)
                co_return std::nullopt;
            if (!childStates)
                continue;
            // Tested before the filter below, so a focused child is returned even if it is not
            // marked as showing or manages its own descendants.
            if (hasState(*childStates, ATSPI_STATE_FOCUSED))
                co_return child;
            if (!hasState(*childStates, ATSPI_STATE_SHOWING)
                || hasState(*childStates, ATSPI_STATE_MANAGES_DESCENDANTS))
                continue;
            (hasState(*childStates, ATSPI_STATE_ACTIVE) ? active : others).append(child);
        }
        // Taken from the end: the others go below, the active ones on top, each in order.
        for (auto child = others.crbegin(); child != others.crend(); ++child)
            pending.append(*child);
        // With active A1, A2 and others O1, O2, the stack ends as O2, O1, A2, A1, and takeLast()
        // visits A1 first.
        for (auto child = active.crbegin(); child != active.crend(); ++child)
            pending.append(*child);
    }
    co_return std::nullopt;
}

QCoro::Task<FocusedRole> AtspiClient::role(AtspiObject element)
{
    const Reply reply = co_await call(element, accessibleInterface, getRoleMethod);
    // A failed request gives "unknown" rather than "other", so the caller can tell an element it
    // knows nothing about from an ordinary one.
    if (!reply.ok || reply.arguments.isEmpty())
        co_return FocusedRole::unknown;
    switch (reply.arguments.constFirst().toUInt()) {
    case ATSPI_ROLE_PASSWORD_TEXT:
        co_return FocusedRole::password;
    case ATSPI_ROLE_TERMINAL:
        co_return FocusedRole::terminal;
    default:
        co_return FocusedRole::other;
    }
}

// Reads the whole text, splices the new text in locally and writes everything back. "refused" is
// returned where the element does not qualify, its answers do not add up or it turns the write
// down; "targetLeft" means that mayWrite() withdrew permission before anything was written. An
// empty mayWrite counts as permission.
QCoro::Task<AccessibleWrite> AtspiClient::replaceSelection(AtspiObject element, QString text,
                                                           std::function<bool()> mayWrite)
{
    const AccessibleWrite refused = AccessibleWrite::refused;
    const Reply interfaces = co_await call(element, accessibleInterface, getInterfacesMethod);
    if (!interfaces.ok || interfaces.arguments.isEmpty())
        co_return refused;
    const QStringList names = interfaces.arguments.constFirst().toStringList();
    // Text is needed for reading the content and the selection, EditableText for writing. The
    // editable state is asked separately below, since offering an interface does not mean that
    // edits are accepted now.
    if (!names.contains(textInterface) || !names.contains(editableTextInterface))
        co_return refused;
    const std::optional<quint64> elementStates = co_await states(element);
    if (!elementStates || !hasState(*elementStates, ATSPI_STATE_EDITABLE))
        co_return refused;

    // The end offset -1 asks for the text up to its end.
    const Reply content = co_await call(element, textInterface, getTextMethod, argumentList(0, -1));
    if (!content.ok || content.arguments.isEmpty())
        co_return refused;
    const QString value = content.arguments.constFirst().toString();
    const std::optional<QVariant> characterCount =
            co_await property(element, textInterface, characterCountProperty);
    if (!characterCount)
        co_return refused;
    // A count that fits neither unit also shows up when the text changed length between the two
    // reads. Offsets could then not be placed reliably, so nothing is written.
    const std::optional<OffsetUnit> unit = offsetUnit(value, characterCount->toInt());
    if (!unit)
        co_return refused;

    int start = -1;
    int end = -1;
    const Reply selections = co_await call(element, textInterface, getSelectionCountMethod);
    // Without a selection the caret serves as an empty range, which makes the replacement a plain
    // insertion. With several selections only the first, number 0, is used.
    if (selections.ok && !selections.arguments.isEmpty()
        && selections.arguments.constFirst().toInt() > 0) {
        const Reply selection =
                co_await call(element, textInterface, getSelectionMethod, argumentList(0));
        // A selection that is announced but cannot be read refuses the write instead of falling
        // back to the caret, where the text would be inserted beside the selected words rather
        // than replace them.
        if (!selection.ok || selection.arguments.size() < 2)
            co_return refused;
        start = selection.arguments.at(0).toInt();
        end = selection.arguments.at(1).toInt();
    } else {
        const std::optional<QVariant> caret =
                co_await property(element, textInterface, caretOffsetProperty);
        if (!caret)
            co_return refused;
        start = end = caret->toInt();
    }
    // A selection may be reported with its end first; the length computed below must not be
    // negative.
    if (start > end)
        std::swap(start, end);
    const std::optional<qsizetype> from = toUtf16(value, start, *unit);
    const std::optional<qsizetype> to = toUtf16(value, end, *unit);
    if (!from || !to)
        co_return refused;

    // In "a😀b" with the "b" selected, a field that counts code points reports 2 and 3. These
    // become 3 and 4, so the range is {3, 1}.
    const TextRange range{*from, *to - *from};
    const std::optional<QString> replaced = TextInjector::replacingText(value, range, text);
    if (!replaced)
        co_return refused;
    // The reads above may have taken a while; the window in front may be another by now.
    if (mayWrite && !mayWrite())
        co_return AccessibleWrite::targetLeft;
    // This call replaces the entire content of the field, not just the range, which is why the
    // complete text had to be read first.
    const Reply written = co_await call(element, editableTextInterface, setTextContentsMethod,
                                        argumentList(*replaced));
    // A write that got no answer in time is still queued in the application, which applies it
    // when it gets to it (and the caret after it): pasting as well would put the text in twice.
    if (!written.timedOut
        && (!written.ok || written.arguments.isEmpty() || !written.arguments.constFirst().toBool()))
        co_return refused;
    // The caret goes after the inserted text; a field that refuses keeps its own caret.
    const int caret = fromUtf16(*replaced, range.location + text.size(), *unit);
    // The offset is in the field's own unit. If the new content is "a😀hi" with "hi" inserted at 3,
    // the UTF-16 position is 5, and a field counting code points is sent 4.
    co_await call(element, textInterface, setCaretOffsetMethod, argumentList(caret));
    co_return AccessibleWrite::written;
}

// Unlike replaceSelection(), this needs no offset unit: the offsets go back unchanged to the
// element they came from, which cuts out the text itself.
QCoro::Task<std::optional<QString>> AtspiClient::selectedText(AtspiObject element)
{
    const Reply selections = co_await call(element, textInterface, getSelectionCountMethod);
    if (!selections.ok || selections.arguments.isEmpty()
        || selections.arguments.constFirst().toInt() <= 0)
        co_return std::nullopt;
    const Reply selection =
            co_await call(element, textInterface, getSelectionMethod, argumentList(0));
    if (!selection.ok || selection.arguments.size() < 2)
        co_return std::nullopt;
    const int start = qMin(selection.arguments.at(0).toInt(), selection.arguments.at(1).toInt());
    const int end = qMax(selection.arguments.at(0).toInt(), selection.arguments.at(1).toInt());
    // An empty selection is settled here, without a further request.
    if (start == end)
        co_return std::nullopt;
    const Reply content =
            co_await call(element, textInterface, getTextMethod, argumentList(start, end));
    if (!content.ok || content.arguments.isEmpty())
        co_return std::nullopt;
    const QString text = content.arguments.constFirst().toString();
    // Empty text counts as no selection, so a returned value always has content.
    if (text.isEmpty())
        co_return std::nullopt;
    co_return text;
}
