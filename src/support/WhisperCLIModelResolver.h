#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class BundledToolPaths;

// Finds the ggml model file of a given name for the whisper.cpp recogniser: in the application's
// models folder, in the models folder shipped with the application, in the folders where a system
// installation of whisper.cpp keeps its models, and last in versioned install folders, newest
// version first. Keeps no state; every answer is computed from the file system.
class WhisperCLIModelResolver
{
public:
    // The defaults: ~/.local/share/Vexlo/models, the shipped "Models" folder when there is one,
    // the system's whisper.cpp model folders, and no versioned install folders.
    WhisperCLIModelResolver();
    WhisperCLIModelResolver(QString appSupportModelsDirectory, QStringList bundledModelDirectories,
                            QStringList linkedModelDirectories, QStringList cellarDirectories);

    static QString defaultAppSupportModelsDirectory();
    static QStringList defaultBundledModelDirectories(const BundledToolPaths &tools);
    static QStringList defaultLinkedModelDirectories();

    QString appSupportModelsDirectory() const { return m_appSupportModelsDirectory; }
    QStringList bundledModelDirectories() const { return m_bundledModelDirectories; }
    QStringList linkedModelDirectories() const { return m_linkedModelDirectories; }
    QStringList cellarDirectories() const { return m_cellarDirectories; }

    // Always a path: an existing file when one is found, else where the file would be in the
    // application's models folder.
    QString resolveModelPath(const QString &fileName) const;
    // An existing file, or none.
    std::optional<QString> autoDetectModel(const QString &fileName) const;

private:
    QStringList modelCandidates(const QString &fileName) const;
    std::optional<QString> latestCellarModelPath(const QString &fileName) const;

    QString m_appSupportModelsDirectory;
    QStringList m_bundledModelDirectories;
    QStringList m_linkedModelDirectories;
    QStringList m_cellarDirectories;
};
