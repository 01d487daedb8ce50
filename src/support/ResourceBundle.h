#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A folder of resources that texts are looked up in, standing in for an application bundle.
//
// A bundle may hold one folder per language, "<code>.lproj", each with a Localizable.strings
// table, and a Localizable.strings of its own, the base texts. A language folder opened as a
// bundle has only its own table. Tables are read once per process and kept.
class ResourceBundle
{
public:
    // The folder as a bundle, when it exists and is a directory.
    static std::optional<ResourceBundle> open(const QString &folder);

    QString path() const { return m_path; }

    // The path of "<name>.<type>" in the bundle, when something exists there.
    std::optional<QString> pathForResource(const QString &name, const QString &type) const;
    // The codes of the bundle's language folders, sorted.
    QStringList localizations() const;

    // The key's text: first from the table of the language folder the user's preferred languages
    // choose among this bundle's localisations, then from the bundle's own table; else the default.
    QString localizedString(const QString &key, const QString &defaultValue) const;

    bool operator==(const ResourceBundle &other) const { return m_path == other.m_path; }

private:
    explicit ResourceBundle(QString path) : m_path(std::move(path)) { }

    QString m_path;
};
