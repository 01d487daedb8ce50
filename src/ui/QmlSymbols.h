#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

class QQmlEngine;

// The symbol icons in QML: the singleton "SymbolImages" of the module "Vexlo" and the item
// QuibSymbol that draws one symbol, tinted, at a point size and weight, pulsing on request:
//
//     QuibSymbol { name: "mic.fill"; color: Quib.statusError; size: 13; weight: "semibold" }
//
// Making the singleton installs the "image://symbol" provider into its engine, so every engine
// that shows a QuibSymbol can draw it.
class QmlSymbols : public QObject
{
    Q_OBJECT

public:
    explicit QmlSymbols(QQmlEngine &engine, QObject *parent = nullptr);

    // Registers "SymbolImages" and "QuibSymbol" for every engine created afterwards.
    static void registerTypes();

    // "image://symbol/<name>?color=…&size=…&weight=…", every value encoded.
    Q_INVOKABLE QString url(const QString &name, const QColor &color, int size,
                            const QVariant &weight) const;
    // Whether the name has a drawing (any other name draws the placeholder).
    Q_INVOKABLE bool exists(const QString &name) const;
};
