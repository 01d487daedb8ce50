#pragma once

#include "core/desktop/FocusedInputHost.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

// One accessible object: a bus name on the accessibility bus and an object path.
struct AtspiObject
{
    QString service;
    QString path;
};

// Talks AT-SPI over its D-Bus protocol with asynchronous calls, each with a short time-out: the
// main thread keeps running while it waits, so a hung target cannot freeze us, and a call to our
// own windows is answered by our own event loop. (libatspi's calls block, and its connection is
// bound to the default GLib context that Qt's main thread dispatches.)
class AtspiClient
{
public:
    static constexpr int callTimeoutMs = 500;
    // Upper bounds of one search for the focused element.
    static constexpr int searchTimeoutMs = 2000;
    static constexpr int searchNodeLimit = 2000;

    static AtspiClient &shared();

    // The element with the keyboard focus in the application of that process. The one found last
    // is asked first: while it still has the focus no search is needed.
    QCoro::Task<std::optional<AtspiObject>> focusedElement(qint32 processId);
    // Replaces the element's selection (or inserts at its caret) with the text and puts the caret
    // after it. Refused when the element is not editable text or refuses the change; nothing is
    // written unless `mayWrite`, asked right before the write, agrees.
    QCoro::Task<AccessibleWrite> replaceSelection(AtspiObject element, QString text,
                                                  std::function<bool()> mayWrite);
    // The element's selected text; none when nothing is selected.
    QCoro::Task<std::optional<QString>> selectedText(AtspiObject element);
    // Password text, terminal or anything else; unknown when the element does not answer.
    QCoro::Task<FocusedRole> role(AtspiObject element);

private:
    struct Reply
    {
        bool ok = false;
        bool timedOut = false; // the target did not answer in time: it may be hung
        QList<QVariant> arguments;
    };

    std::optional<QDBusConnection> connection();
    QCoro::Task<Reply> call(AtspiObject object, QString interface, QString method,
                            QVariantList arguments = {});
    QCoro::Task<std::optional<QVariant>> property(AtspiObject object, QString interface,
                                                  QString name);
    QCoro::Task<std::optional<QList<AtspiObject>>> children(AtspiObject object,
                                                            bool *timedOut = nullptr);
    QCoro::Task<std::optional<quint64>> states(AtspiObject object, bool *timedOut = nullptr);
    QCoro::Task<std::optional<AtspiObject>> searchApplications(qint32 processId);
    QCoro::Task<std::optional<AtspiObject>> searchFocused(AtspiObject application,
                                                          QElapsedTimer started);

    std::optional<QDBusConnection> m_connection;
    qint32 m_lastFocusedProcess = -1;
    std::optional<AtspiObject> m_lastFocused;
};
