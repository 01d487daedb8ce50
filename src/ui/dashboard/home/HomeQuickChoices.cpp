/*
 * Gives QML the clean-up levels and the language label of the quick settings. The level list and
 * the selection are both written with rawValue, so a view can compare them as plain strings.
 */
#include "ui/dashboard/home/HomeQuickChoices.h"

#include "models/CleanupLevel.h"
#include "support/Localization.h"

#include <QQmlEngine>

void HomeQuickChoices::registerSingleton()
{
    qmlRegisterSingletonType<HomeQuickChoices>("Vexlo", 1, 0, "HomeQuickChoices",
                                               [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                                                   return new HomeQuickChoices(engine);
                                               });
}

QStringList HomeQuickChoices::cleanupLevels()
{
    QStringList levels;
    for (CleanupLevel level : allCases<CleanupLevel>())
        levels.append(rawValue(level));
    return levels;
}

QString HomeQuickChoices::selectedCleanupLevel(const QString &stored)
{
    return rawValue(fromRawValue<CleanupLevel>(stored).value_or(CleanupLevel::light));
}

QString HomeQuickChoices::languageChip(const QString &recognitionLanguage)
{
    // These three codes have a text under "settings.recognition.", so "de" looks up
    // "settings.recognition.de". Any other code skips the lookup; a language given a text of its
    // own has to be added here too.
    const bool named = recognitionLanguage == QLatin1String("de")
            || recognitionLanguage == QLatin1String("en")
            || recognitionLanguage == QLatin1String("auto");
    const QString name = named ? L(QStringLiteral("settings.recognition.") + recognitionLanguage)
                               : recognitionLanguage.toUpper();
    return recognitionLanguage.toUpper() + QStringLiteral(" · ") + name;
}
