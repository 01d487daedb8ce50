#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

// Serves "image://symbol/<name>?color=…&size=…&weight=…" to QML: the symbol's drawing tinted in
// `color` (#RRGGBB, #AARRGGBB or a colour name; '#' may be written %23), `size` pixels square
// unless the item asks for a source size, at `weight` (a name such as "semibold" or a number).
// Missing or unreadable values fall back to 24 pixels, the regular weight and the tray's grey.
class SymbolImageProvider : public QQuickImageProvider
{
public:
    SymbolImageProvider();

    // Adds the provider to the engine under "symbol", once.
    static void installInto(QQmlEngine &engine);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static constexpr int defaultSize = 24;
    // Sizes are bounded: the values come from bindings and must not allocate without limit.
    static constexpr int largestSize = 1024;
};
