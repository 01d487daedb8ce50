#pragma once

#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariantList>

class LocalizationManager;
class QJSEngine;

// Localised texts for QML views, the QML singleton "Loc" of the module "Vexlo":
//
//     text: Loc.L("menubar.settings")
//     text: Loc.L("history.count", entries.length)
//
// Reading Loc.L makes a binding depend on the interface language, so every text re-renders when
// the language changes. Loc.language is the chosen language's raw value ("system", "de", …);
// assigning it stores the choice. Loc.languages lists every raw value in menu order, and
// Loc.ownName(code) gives a language's name in itself ("" for "system").
class QmlLocalization : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJSValue L READ lookUp NOTIFY revisionChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY revisionChanged)
    Q_PROPERTY(QStringList languages READ languages CONSTANT)

public:
    QmlLocalization(LocalizationManager &manager, QJSEngine &engine, QObject *parent = nullptr);

    // Registers "Loc" over the shared manager for every engine created afterwards.
    static void registerSingleton();

    // The key's text with the arguments (texts and numbers), as L() gives it in C++.
    Q_INVOKABLE QString text(const QString &key, const QVariantList &arguments = {}) const;

    Q_INVOKABLE QString ownName(const QString &language) const;

    QJSValue lookUp() const { return m_lookUp; }
    int revision() const { return m_revision; }
    QString language() const;
    void setLanguage(const QString &language);
    QStringList languages() const;

Q_SIGNALS:
    void revisionChanged();

private:
    void advance();

    LocalizationManager &m_manager;
    QJSValue m_lookUp;
    int m_revision = 0;
};
