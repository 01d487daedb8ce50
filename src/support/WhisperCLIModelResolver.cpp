/*
 * Builds possible paths for a model file name and returns the first that exists. The fixed folders
 * come first, as one list made by modelCandidates(); the versioned folders are scanned only when
 * that list gives nothing. resolveModelPath() adds a fallback path to this search, so its callers
 * get a path even when no file is there. The folder lists are set at construction, while the file
 * system is asked again on each call.
 */
#include "support/WhisperCLIModelResolver.h"

#include "support/AppSupport.h"
#include "support/BundledToolPaths.h"
#include "support/StandardCompare.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

// Delegates with an empty last list, so latestCellarModelPath() finds nothing unless the other
// constructor was given folders.
WhisperCLIModelResolver::WhisperCLIModelResolver()
    : WhisperCLIModelResolver(defaultAppSupportModelsDirectory(),
                              defaultBundledModelDirectories(BundledToolPaths::application()),
                              defaultLinkedModelDirectories(), QStringList())
{ }

WhisperCLIModelResolver::WhisperCLIModelResolver(QString appSupportModelsDirectory,
                                                 QStringList bundledModelDirectories,
                                                 QStringList linkedModelDirectories,
                                                 QStringList cellarDirectories)
    : m_appSupportModelsDirectory(std::move(appSupportModelsDirectory)),
      m_bundledModelDirectories(std::move(bundledModelDirectories)),
      m_linkedModelDirectories(std::move(linkedModelDirectories)),
      m_cellarDirectories(std::move(cellarDirectories))
{ }

QString WhisperCLIModelResolver::defaultAppSupportModelsDirectory()
{
    return AppSupport::baseDirectory() + QStringLiteral("/models");
}

QStringList WhisperCLIModelResolver::defaultBundledModelDirectories(const BundledToolPaths &tools)
{
    // No resource folder gives an empty list, which adds no candidates, rather than a list with an
    // empty path that would turn into "/" plus the file name.
    const std::optional<QString> models = tools.resourceDirectory(QStringLiteral("Models"));
    return models ? QStringList{*models} : QStringList();
}

QStringList WhisperCLIModelResolver::defaultLinkedModelDirectories()
{
    // Where distribution packages and local builds of whisper.cpp put their models.
    return {
            QStringLiteral("/usr/local/share/whisper.cpp/models"),
            QStringLiteral("/usr/share/whisper.cpp/models"),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                    + QStringLiteral("/whisper.cpp/models"),
    };
}

QStringList WhisperCLIModelResolver::modelCandidates(const QString &fileName) const
{
    // The order of this list is the order of preference. The application's models folder must stay
    // first and be added whether or not it exists, because resolveModelPath() takes the first
    // entry as its fallback.
    QStringList candidates{QDir(m_appSupportModelsDirectory).filePath(fileName)};
    for (const QString &folder : m_bundledModelDirectories)
        candidates.append(folder + QLatin1Char('/') + fileName);
    for (const QString &folder : m_linkedModelDirectories)
        candidates.append(folder + QLatin1Char('/') + fileName);
    return candidates;
}

std::optional<QString> WhisperCLIModelResolver::latestCellarModelPath(const QString &fileName) const
{
    for (const QString &folder : m_cellarDirectories) {
        const QDir cellar(folder);
        // A folder that is missing or cannot be listed is passed over, and the search goes on with
        // the next.
        if (!cellar.exists() || !cellar.isReadable())
            continue;
        // Entries are not limited to folders: a plain file here just gives a candidate path that
        // does not exist.
        QStringList versions =
                cellar.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // "Greater than" sorts in descending order, so the loop below can stop at its first hit.
        std::sort(versions.begin(), versions.end(), [](const QString &left, const QString &right) {
            return Text::standardCompare(left, right) > 0;
        });
        for (const QString &version : versions) {
            // Folder "/c", version "1.7" and file "a.bin" give "/c/1.7/share/whisper-cpp/a.bin".
            // Versions compete only within their folder: a hit in an earlier folder wins over a
            // newer version in a later one.
            const QString candidate = folder + QLatin1Char('/') + version
                    + QStringLiteral("/share/whisper-cpp/") + fileName;
            if (QFileInfo::exists(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QString> WhisperCLIModelResolver::autoDetectModel(const QString &fileName) const
{
    for (const QString &candidate : modelCandidates(fileName)) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return latestCellarModelPath(fileName);
}

QString WhisperCLIModelResolver::resolveModelPath(const QString &fileName) const
{
    // constFirst() needs a list that is not empty, which modelCandidates() guarantees. value_or()
    // evaluates its argument even when a file was found, which costs only a second building of the
    // list.
    return autoDetectModel(fileName).value_or(modelCandidates(fileName).constFirst());
}
