#pragma once

#include "core/desktop/ClipboardContents.h"

#include <QString>

class QClipboard;

// Writes and saves the system clipboard (the CLIPBOARD selection, not the primary selection).
class Clipboard
{
public:
    Clipboard() = delete;

    // The marker types clipboard managers look for: the published macOS ones, kept so that a copy
    // reaching such a manager through a bridge is still marked, and KDE's password hint.
    static QString concealedType() { return QStringLiteral("org.nspasteboard.ConcealedType"); }
    static QString transientType() { return QStringLiteral("org.nspasteboard.TransientType"); }
    static QString passwordManagerHintType() { return QStringLiteral("x-kde-passwordManagerHint"); }

    // Replaces the clipboard with the text, marked so that clipboard managers neither record nor
    // show it.
    static void writeConcealed(const QString &text, QClipboard *clipboard);
    // Replaces the clipboard with the text alone, unmarked: a copy the user asked for.
    static void writePlainText(const QString &text, QClipboard *clipboard);

    // Every format the clipboard offers now, with its bytes.
    static ClipboardContents contents(const QClipboard *clipboard);
    // Puts saved contents back; empty contents leave the clipboard empty.
    static void write(const ClipboardContents &contents, QClipboard *clipboard);
};
