/*
 * Gives QML a function L, built in JavaScript, that packs its arguments into a list and calls
 * text() on this object. A language or bundle change runs advance(), whose one signal notifies L,
 * revision and language together, so bindings that read them are evaluated again although L stays
 * the same function. The language itself is kept by the manager.
 */
#include "ui/QmlLocalization.h"

#include "support/AppLanguage.h"
#include "support/LocalizationManager.h"

#include <QJSEngine>
#include <QQmlEngine>

QmlLocalization::QmlLocalization(LocalizationManager &manager, QJSEngine &engine, QObject *parent)
    : QObject(parent), m_manager(manager)
{
    // Must come before newQObject(), which would otherwise let the JavaScript garbage collector
    // delete an object without a parent.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // The outer function fixes the target, and slice(1) drops the key: L("history.count", 3) calls
    // text("history.count", [3]).
    const QJSValue bind = engine.evaluate(QStringLiteral(
            "(function (target) { return function (key) {"
            " return target.text(key, Array.prototype.slice.call(arguments, 1)); }; })"));
    m_lookUp = bind.call({engine.newQObject(this)});
    connect(&manager, &LocalizationManager::languageChanged, this, &QmlLocalization::advance);
    connect(&manager, &LocalizationManager::bundleChanged, this, &QmlLocalization::advance);
}

void QmlLocalization::registerSingleton()
{
    qmlRegisterSingletonType<QmlLocalization>(
            "Vexlo", 1, 0, "Loc", [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                return new QmlLocalization(LocalizationManager::shared(), *engine, engine);
            });
}

QString QmlLocalization::text(const QString &key, const QVariantList &arguments) const
{
    QList<LocalizedArgument> converted;
    for (const QVariant &argument : arguments)
        converted.append(LocalizedArgument::fromVariant(argument));
    return m_manager.text(key, converted);
}

QString QmlLocalization::language() const
{
    return rawValue(m_manager.language());
}

void QmlLocalization::setLanguage(const QString &language)
{
    // A value that names no language is ignored and the current choice stays.
    if (auto chosen = fromRawValue<AppLanguage>(language))
        m_manager.setLanguage(*chosen);
}

QStringList QmlLocalization::languages() const
{
    QStringList languages;
    for (AppLanguage language : allCases<AppLanguage>())
        languages.append(rawValue(language));
    return languages;
}

QString QmlLocalization::ownName(const QString &language) const
{
    const std::optional<AppLanguage> known = fromRawValue<AppLanguage>(language);
    // The leading :: is needed because this member function hides the free function of the same
    // name.
    return known ? ::ownName(*known) : QString();
}

void QmlLocalization::advance()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}
