#pragma once

#include <QObject>

class QClipboard;

// Counts the changes of the clipboard, ours and other applications' (X11 has no change count of
// its own). Lives on the main thread; other applications' changes arrive through its event loop.
class ClipboardChangeCounter : public QObject
{
    Q_OBJECT
public:
    explicit ClipboardChangeCounter(QClipboard *clipboard, QObject *parent = nullptr);

    // The counter of the application's clipboard, created at first use.
    static ClipboardChangeCounter &shared();

    quint64 count() const { return m_count; }

private:
    quint64 m_count = 0;
};
