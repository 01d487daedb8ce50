#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <unistd.h>

// The commands a test sends a program of its own, one a line on standard input: each whole line
// is handed to the handler as it arrives, in the event loop, and the end of the input to `ended`.
class StandardInputLines : public QObject
{
public:
    explicit StandardInputLines(std::function<void(const QString &line)> handler,
                                std::function<void()> ended = {})
        : m_notifier(STDIN_FILENO, QSocketNotifier::Read), m_handler(std::move(handler)),
          m_ended(std::move(ended))
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &StandardInputLines::read);
    }

private:
    void read()
    {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            m_notifier.setEnabled(false);
            if (m_ended)
                m_ended();
            return;
        }
        m_pending.append(buffer, count);
        // One command after the other, also when a handler runs the event loop while it waits.
        m_notifier.setEnabled(false);
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            m_handler(line);
        }
        m_notifier.setEnabled(true);
    }

    QSocketNotifier m_notifier;
    std::function<void(const QString &)> m_handler;
    std::function<void()> m_ended;
    QByteArray m_pending;
};
