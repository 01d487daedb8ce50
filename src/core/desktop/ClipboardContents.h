#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Everything the clipboard held at one moment: every format with its bytes, in the owner's
// order, marker types included. Saving all of it (not only the text) means an image survives a
// dictation and a copied password goes back with its password-manager marker.
struct ClipboardContents
{
    QList<std::pair<QString, QByteArray>> formats;

    bool isEmpty() const { return formats.isEmpty(); }
    bool hasFormat(const QString &format) const
    {
        for (const auto &[name, bytes] : formats) {
            if (name == format)
                return true;
        }
        return false;
    }
    QByteArray data(const QString &format) const
    {
        for (const auto &[name, bytes] : formats) {
            if (name == format)
                return bytes;
        }
        return {};
    }
};
