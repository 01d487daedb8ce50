/*
 * Turns strings from QML into enum values and back, for settings sections and speech recognisers.
 * Section names go through fromRawValue, so an unknown name is caught there and gets a fallback
 * instead of an error: the general symbol or the empty pane. Recogniser strings go through
 * sttProviderFromSetting, whose result supplies the raw value or the translation key. The methods
 * are static and keep no state, so they can be called in any order.
 */
#include "ui/settings/SettingsSections.h"

#include "app/SettingsSection.h"
#include "models/STTProvider.h"

#include <QFile>
#include <QQmlEngine>

namespace {

const QString emptyPane = QStringLiteral("qrc:/Vexlo/settings/EmptySettingsPane.qml");

// The switch has no default, so a compiler that checks enum switches can point out a section added
// without a symbol. The return after it covers a value outside the enumerators.
QString sidebarSymbol(SettingsSection section)
{
    switch (section) {
    case SettingsSection::account:
        return QStringLiteral("person.crop.circle");
    case SettingsSection::general:
        return QStringLiteral("gearshape");
    case SettingsSection::ai:
        return QStringLiteral("sparkles");
    case SettingsSection::recognition:
        return QStringLiteral("waveform");
    case SettingsSection::shortcuts:
        return QStringLiteral("keyboard");
    case SettingsSection::replacements:
        return QStringLiteral("text.badge.plus");
    case SettingsSection::permissions:
        return QStringLiteral("hand.raised");
    case SettingsSection::dictation:
        return QStringLiteral("mic");
    case SettingsSection::voice:
        return QStringLiteral("waveform.badge.mic");
    case SettingsSection::cleanup:
        return QStringLiteral("wand.and.stars");
    case SettingsSection::integrations:
        return QStringLiteral("square.grid.2x2");
    }
    return QStringLiteral("gearshape");
}

} // namespace

void SettingsSections::registerSingleton()
{
    qmlRegisterSingletonType<SettingsSections>("Vexlo", 1, 0, "SettingsSections",
                                               [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                                                   // Runs once for each engine that uses the singleton;
                                                   // the engine becomes the parent of its own object.
                                                   return new SettingsSections(engine);
                                               });
}

QStringList SettingsSections::names()
{
    QStringList names;
    for (SettingsSection section : allCases<SettingsSection>())
        names.append(rawValue(section));
    return names;
}

bool SettingsSections::contains(const QString &name)
{
    return fromRawValue<SettingsSection>(name).has_value();
}

QString SettingsSections::symbol(const QString &name)
{
    const std::optional<SettingsSection> section = fromRawValue<SettingsSection>(name);
    return section ? sidebarSymbol(*section) : sidebarSymbol(SettingsSection::general);
}

QUrl SettingsSections::pane(const QString &name)
{
    // The name becomes part of a resource path below, so only the raw value of a known section may
    // get past this check.
    if (!contains(name))
        return QUrl(emptyPane);
    // Only the first letter is raised and the rest is kept: "general" gives
    // "/Vexlo/settings/GeneralSettingsPane.qml".
    const QString file = QStringLiteral("/Vexlo/settings/%1%2SettingsPane.qml")
                                 .arg(name.left(1).toUpper(), name.mid(1));
    // One path in two spellings: QFile finds resources under ":", while a QUrl needs the "qrc:"
    // scheme.
    return QUrl(QFile::exists(QLatin1Char(':') + file) ? QStringLiteral("qrc:") + file : emptyPane);
}

QStringList SettingsSections::recognisers()
{
    QStringList names;
    for (STTProvider provider : sttProviderSettingsOptions())
        names.append(rawValue(provider));
    return names;
}

QString SettingsSections::recogniser(const QVariant &sttProvider)
{
    // Other types are not converted: a number 3 counts as empty text, not as "3".
    const QString text =
            sttProvider.typeId() == QMetaType::QString ? sttProvider.toString() : QString();
    return rawValue(sttProviderFromSetting(text));
}

QString SettingsSections::recogniserLabelKey(const QString &recogniser)
{
    // Built from the provider and not from the argument, so an unknown string yields the key of
    // the provider it falls back to.
    return QStringLiteral("settings.stt.provider.")
            + sttProviderKeyName(sttProviderFromSetting(recogniser));
}

QString SettingsSections::recogniserFooterKey(const QString &recogniser)
{
    return QStringLiteral("settings.stt.footer.")
            + sttProviderKeyName(sttProviderFromSetting(recogniser));
}
