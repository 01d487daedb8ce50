#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// What the home page's quick settings offer, for QML: the singleton "HomeQuickChoices" of the
// module "Vexlo".
//
//     Repeater { model: HomeQuickChoices.cleanupLevels }
//     checked: modelData === HomeQuickChoices.selectedCleanupLevel(level.value)
//     text: (Loc.revision, HomeQuickChoices.languageChip(language.value))
class HomeQuickChoices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList cleanupLevels READ cleanupLevels CONSTANT)

public:
    using QObject::QObject;

    static void registerSingleton();

    // The raw values of every clean-up level, weakest first.
    static QStringList cleanupLevels();
    // The level a stored text selects: a raw value exactly as written, anything else light.
    Q_INVOKABLE static QString selectedCleanupLevel(const QString &stored);
    // "DE · Deutsch" for the recognition language "de"; a code without a name of its own is
    // upper-cased on both sides ("fr" → "FR · FR"). In the interface language (main thread).
    Q_INVOKABLE static QString languageChip(const QString &recognitionLanguage);
};
