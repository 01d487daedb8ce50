#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QSet>

#include <optional>

// Counts other applications' requests for the text we hold on the CLIPBOARD selection. X11 asks
// the owner at every paste, so a request is the sign that a paste target has fetched the text.
// Requests for the list of formats or for the clipboard managers' markers do not count. Sees the
// events of Qt's own connection on the main thread.
class ClipboardFetchMonitor : public QAbstractNativeEventFilter
{
public:
    // Installed on the application at first use; without an X11 display it counts nothing.
    static ClipboardFetchMonitor &shared();

    quint64 count() const { return m_count; }
    // Milliseconds since the latest counted request; none before the first.
    std::optional<qint64> sinceLastFetch() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    ClipboardFetchMonitor();

    quint32 m_clipboard = 0;
    QSet<quint32> m_textTargets;
    quint64 m_count = 0;
    QElapsedTimer m_lastFetch;
};
