/*
 * Holds the current language with its resource bundle and looks up texts in them. The constructor
 * takes the language from the settings, and setLanguage() stores a new one before it replaces
 * language and bundle, each with its own signal. text() searches the current bundle, then the base
 * resources, and formats the result only when there are arguments.
 */
#include "support/LocalizationManager.h"

#include "support/SettingsStore.h"
#include "support/VexloResourceBundle.h"

#include <QLocale>

namespace {

// No translation can be this: it tells "missing in this language" from any real text.
const QString missingSentinel = QChar(u'\0') + QStringLiteral("VEXLO_MISSING") + QChar(u'\0');

AppLanguage storedLanguage(const SettingsStore &settings)
{
    // A stored value that names no known language counts as system.
    return fromRawValue<AppLanguage>(settings.string(QStringLiteral("app_language")))
            .value_or(AppLanguage::system);
}

} // namespace

LocalizationManager &LocalizationManager::shared()
{
    // Never deleted, so the reference stays valid even during static destruction.
    static LocalizationManager *manager = new LocalizationManager(SettingsStore::standard());
    return *manager;
}

// m_bundle is computed from m_language, so the class must declare m_language first.
LocalizationManager::LocalizationManager(SettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_language(storedLanguage(settings)),
      m_bundle(resolveBundle(m_language))
{ }

void LocalizationManager::setLanguage(AppLanguage language)
{
    m_settings.setValue(QStringLiteral("app_language"), rawValue(language));
    if (language == m_language)
        return;
    // languageChanged goes out while the old bundle is still in place; listeners that fetch texts
    // need bundleChanged.
    assignLanguage(language);
    assignBundle(resolveBundle(language));
}

void LocalizationManager::assignLanguage(AppLanguage language)
{
    if (language == m_language)
        return;
    m_language = language;
    Q_EMIT languageChanged();
}

void LocalizationManager::assignBundle(const ResourceBundle &bundle)
{
    // Two languages can share a bundle, such as system and German on a German desktop; then no
    // text changes and no signal is sent.
    if (bundle == m_bundle)
        return;
    m_bundle = bundle;
    Q_EMIT bundleChanged();
}

ResourceBundle LocalizationManager::resolveBundle(AppLanguage language)
{
    const ResourceBundle resources = VexloResourceBundle::shared();
    // With none of our languages on the desktop, system means German, as it does for the number
    // format and the any-thread lookup.
    const std::optional<QString> code = language == AppLanguage::system
            ? std::optional<QString>(systemPreferredLanguageCode().value_or(QStringLiteral("de")))
            : localeCode(language);
    if (code) {
        if (auto folder = resources.pathForResource(*code, QStringLiteral("lproj"))) {
            if (auto bundle = ResourceBundle::open(*folder))
                return *bundle;
        }
    }
    // Reached when there is no code, no folder for it, or a folder that does not open.
    return resources;
}

QString LocalizationManager::resolve(const QString &key, const ResourceBundle &bundle)
{
    const QString text = bundle.localizedString(key, missingSentinel);
    if (text != missingSentinel)
        return text;
    // Passing the key as the fallback makes a key unknown everywhere show up as itself.
    return VexloResourceBundle::shared().localizedString(key, key);
}

QLocale LocalizationManager::formattingLocale() const
{
    // The same order as in resolveBundle(), chosen language, desktop language, German, so numbers
    // match the texts.
    return QLocale(localeCode(m_language)
                           .value_or(systemPreferredLanguageCode().value_or(QStringLiteral("de"))));
}

QString LocalizationManager::text(const QString &key,
                                  const QList<LocalizedArgument> &arguments) const
{
    const QString text = resolve(key, m_bundle);
    if (arguments.isEmpty())
        return text;
    return formatLocalized(text, arguments, formattingLocale());
}
