/*
 * Counts change signals of the clipboard mode and ignores those of other modes.
 */
#include "platform/desktop/ClipboardChangeCounter.h"

#include <QClipboard>
#include <QGuiApplication>

ClipboardChangeCounter::ClipboardChangeCounter(QClipboard *clipboard, QObject *parent)
    : QObject(parent)
{
    connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_count;
    });
}

ClipboardChangeCounter &ClipboardChangeCounter::shared()
{
    // The application owns the counter, so the application object must exist before the first
    // call.
    static auto *counter =
            new ClipboardChangeCounter(QGuiApplication::clipboard(), QGuiApplication::instance());
    return *counter;
}
