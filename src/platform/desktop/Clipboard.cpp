/*
 * Places text on the clipboard, with or without marker types, and can save and restore its
 * contents. contents() copies the bytes of the offered formats except those that describe the
 * transfer, and write() builds new clipboard data from such a copy.
 */
#include "platform/desktop/Clipboard.h"

#include <QClipboard>
#include <QMimeData>
#include <QSet>

namespace {

// Formats that describe the transfer, not the data, and one Qt makes up from the image formats.
bool isTransferFormat(const QString &format)
{
    static const QSet<QString> formats = {
            QStringLiteral("TARGETS"),
            QStringLiteral("MULTIPLE"),
            QStringLiteral("TIMESTAMP"),
            QStringLiteral("SAVE_TARGETS"),
            QStringLiteral("DELETE"),
            QStringLiteral("INCR"),
            QStringLiteral("application/x-qt-image"),
    };
    return formats.contains(format);
}

} // namespace

void Clipboard::writeConcealed(const QString &text, QClipboard *clipboard)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(concealedType(), QByteArray());
    data->setData(transientType(), QByteArray());
    data->setData(passwordManagerHintType(), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

void Clipboard::writePlainText(const QString &text, QClipboard *clipboard)
{
    auto *data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

ClipboardContents Clipboard::contents(const QClipboard *clipboard)
{
    ClipboardContents contents;
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data)
        return contents;
    const QStringList formats = data->formats();
    for (const QString &format : formats) {
        // The bytes are fetched and kept now, because the clipboard's data object goes away once
        // its contents are replaced.
        if (!isTransferFormat(format))
            contents.formats.append({format, data->data(format)});
    }
    return contents;
}

void Clipboard::write(const ClipboardContents &contents, QClipboard *clipboard)
{
    // A save that found no formats is restored by clearing, not by offering a data object without
    // formats.
    if (contents.isEmpty()) {
        clipboard->clear(QClipboard::Clipboard);
        return;
    }
    auto *data = new QMimeData;
    for (const auto &[format, bytes] : contents.formats)
        data->setData(format, bytes);
    clipboard->setMimeData(data, QClipboard::Clipboard);
}
