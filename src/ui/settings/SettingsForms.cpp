/*
 * Converts between the comma-separated texts in the settings and the lists that the panes edit,
 * and answers QML's questions about languages, the inbox address and models. Reading and writing
 * share the same parsing: wake phrases pass through wakePhrases() in both directions, and triggers
 * go through TranslateIntent. The functions keep no state of the settings; the caller passes the
 * stored value in and stores the returned text itself. registerTypes() must run before QML that
 * uses these types is loaded.
 */
#include "ui/settings/SettingsForms.h"

#include "app/SileroModelDownload.h"
#include "core/net/InboxClient.h"
#include "core/translation/TranslateIntent.h"
#include "models/IntegrationSettings.h"
#include "platform/engines/WhisperCppWhisperKitPackage.h"
#include "platform/icu/IcuLanguageNames.h"
#include "support/LocalizationManager.h"
#include "ui/settings/InputDeviceList.h"

#include <QQmlEngine>
#include <QSet>
#include <QUrl>

namespace {

QString storedText(const QVariant &stored)
{
    // Only a real string counts; a stored number 5 gives an empty text here, where toString()
    // alone would give "5".
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

} // namespace

void SettingsForms::registerTypes()
{
    qmlRegisterSingletonType<SettingsForms>(
            "Vexlo", 1, 0, "SettingsForms",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new SettingsForms(engine); });
    qmlRegisterType<InputDeviceList>("Vexlo", 1, 0, "InputDeviceList");
    // QML can use the type's name and properties, but trying to create one there fails with this
    // message.
    qmlRegisterUncreatableType<SileroModelDownload>(
            "Vexlo", 1, 0, "SileroModelDownload",
            QStringLiteral("The Silero model comes from the view environment"));
    for (const char *name : {"SettingsSlider", "SettingsTextArea", "SettingsChip"}) {
        const QUrl url(QStringLiteral("qrc:/Vexlo/settings/%1.qml").arg(QLatin1String(name)));
        qmlRegisterType(url, "Vexlo", 1, 0, name);
    }
}

QStringList SettingsForms::wakePhrases(const QVariant &stored)
{
    QStringList phrases;
    QSet<QString> seen;
    for (const QString &piece : storedText(stored).split(QLatin1Char(','))) {
        const QString phrase = piece.trimmed();
        // Comparison is by folded case while the first spelling is kept: "Hey, hey ,,Du" gives
        // "Hey" and "Du".
        if (phrase.isEmpty() || seen.contains(phrase.toCaseFolded()))
            continue;
        seen.insert(phrase.toCaseFolded());
        phrases.append(phrase);
    }
    return phrases;
}

QString SettingsForms::joinWakePhrases(const QStringList &phrases)
{
    // Joining and parsing again cleans the list by the same rules as reading. A comma inside a
    // phrase splits it: the phrases "a,b" and " A " come out as "a,b".
    return wakePhrases(phrases.join(QLatin1Char(','))).join(QLatin1Char(','));
}

QVariantList SettingsForms::translateTriggers(const QVariant &stored)
{
    QVariantList rows;
    for (const TranslateIntent::Trigger &trigger : TranslateIntent::parse(storedText(stored)))
        rows.append(QVariantMap{{QStringLiteral("phrase"), trigger.phrase},
                                {QStringLiteral("language"), trigger.language}});
    return rows;
}

int SettingsForms::unreadableTriggerCount(const QVariant &stored)
{
    const QString text = storedText(stored);
    // Counts the non-blank pieces, from which the parsed triggers are subtracted: three pieces
    // with two triggers leave 1. This relies on parse() splitting at the same commas and giving at
    // most one trigger per piece.
    qsizetype entries = 0;
    for (const QString &piece : text.split(QLatin1Char(',')))
        entries += piece.trimmed().isEmpty() ? 0 : 1;
    return int(entries - TranslateIntent::parse(text).size());
}

QString SettingsForms::serializeTriggers(const QVariantList &rows)
{
    QList<TranslateIntent::Trigger> triggers;
    for (const QVariant &row : rows) {
        const QVariantMap fields = row.toMap();
        // Trimmed before the check below, so a field of only spaces counts as missing.
        const QString phrase = fields.value(QStringLiteral("phrase")).toString().trimmed();
        const QString language = fields.value(QStringLiteral("language")).toString().trimmed();
        if (!phrase.isEmpty() && !language.isEmpty())
            triggers.append({phrase, language});
    }
    return TranslateIntent::serialize(triggers);
}

QStringList SettingsForms::translateLanguages(const QVariant &stored)
{
    QStringList codes;
    for (const TranslateIntent::Trigger &trigger : TranslateIntent::defaultTriggers()) {
        // Several triggers may name one language; its first place in the list is kept.
        if (!codes.contains(trigger.language))
            codes.append(trigger.language);
    }
    for (const TranslateIntent::Trigger &trigger : TranslateIntent::parse(storedText(stored))) {
        if (!codes.contains(trigger.language))
            codes.append(trigger.language);
    }
    return codes;
}

QString SettingsForms::languageName(const QString &code)
{
    // Built on the first call and reused; the locale is asked for each time, so a later call
    // follows a changed interface language.
    static const IcuLanguageNames names;
    return TranslateIntent::displayName(code, LocalizationManager::shared().formattingLocale(),
                                        names);
}

QString SettingsForms::inboxEndpointProblem(const QString &text)
{
    const Result<QUrl, QString> resolved = InboxClient::resolvedEndpoint(text);
    // Only the reason for a refusal is passed on; the resolved address itself is dropped.
    return resolved.isOk() ? QString() : resolved.error();
}

QString SettingsForms::defaultInboxEndpoint()
{
    return IntegrationSettings::defaultInboxEndpoint();
}

QStringList SettingsForms::whisperModels()
{
    return WhisperCppWhisperKitPackage::modelNames();
}
