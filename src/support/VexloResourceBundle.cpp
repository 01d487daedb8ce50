/*
 * Searches for the resource bundle on the first shared() call and returns copies of the cached
 * result afterwards. One process-wide Location holds the folder list, the cached bundle and the
 * mutex that both shared() and useCandidateFolders() lock. Setting new folders drops the cache, so
 * the next shared() searches again.
 */
#include "support/VexloResourceBundle.h"

#include "support/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace {

Q_LOGGING_CATEGORY(lcResourceBundle, "VexloResourceBundle")

struct Location
{
    QMutex mutex;
    std::optional<QStringList> candidates; // none: the default folders
    std::optional<ResourceBundle> bundle;
};

Location &location()
{
    // Built on first use, and the language makes that initialisation thread-safe.
    static Location instance;
    return instance;
}

ResourceBundle locate(const QStringList &candidates)
{
    for (const QString &folder : candidates) {
        if (auto bundle = ResourceBundle::open(folder + QLatin1Char('/')
                                               + VexloResourceBundle::bundleFileName()))
            return *bundle;
    }
    Log::warning(lcResourceBundle,
                 QStringLiteral("Missing ") + VexloResourceBundle::bundleFileName()
                         + QStringLiteral("; falling back to Bundle.main"));
    // The second pass opens the folders themselves, in the same order. The root directory below is
    // reached when none opens or the list is empty.
    for (const QString &folder : candidates) {
        if (auto main = ResourceBundle::open(folder))
            return *main;
    }
    return *ResourceBundle::open(QDir::rootPath());
}

} // namespace

ResourceBundle VexloResourceBundle::shared()
{
    Location &state = location();
    QMutexLocker locker(&state.mutex);
    // The search runs under the lock, so threads that arrive together wait for one search and one
    // warning.
    if (!state.bundle)
        state.bundle = locate(state.candidates.value_or(defaultCandidateFolders()));
    return *state.bundle;
}

QStringList VexloResourceBundle::defaultCandidateFolders()
{
    // applicationDirPath() needs the application object. Without it the list is empty and the
    // fallback gets cached, so the object must exist before the first shared() that uses the
    // defaults.
    if (!QCoreApplication::instance())
        return {};
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders{QDir::cleanPath(program + QStringLiteral("/../share/vexlo")), program,
                        QDir::cleanPath(program + QStringLiteral("/.."))};
    folders.removeDuplicates();
    return folders;
}

void VexloResourceBundle::useCandidateFolders(const QStringList &folders)
{
    Location &state = location();
    QMutexLocker locker(&state.mutex);
    state.candidates = folders;
    state.bundle.reset();
}
