#include "platform/desktop/QuibFontRegistrar.h"

#include "support/BundledToolPaths.h"
#include "support/Logging.h"
#include "support/VexloResourceBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcQuibFonts, "QuibFonts")

QStringList QuibFontRegistrar::baseNames()
{
    // Qt draws only the default instance of a variable font, so every weight the views ask for
    // ships as a static file of its own.
    return {QStringLiteral("DMSerifDisplay-Regular"),
            QStringLiteral("DMSerifDisplay-Italic"),
            QStringLiteral("SpaceGrotesk-Light"),
            QStringLiteral("SpaceGrotesk-Regular"),
            QStringLiteral("SpaceGrotesk-Medium"),
            QStringLiteral("SpaceGrotesk-SemiBold"),
            QStringLiteral("SpaceGrotesk-Bold"),
            QStringLiteral("Inter-Regular"),
            QStringLiteral("Inter-Medium"),
            QStringLiteral("Inter-SemiBold"),
            QStringLiteral("Inter-Bold"),
            QStringLiteral("GeistMono-Regular"),
            QStringLiteral("GeistMono-Medium"),
            QStringLiteral("GeistMono-SemiBold")};
}

QStringList QuibFontRegistrar::defaultPlaces()
{
    QStringList places;
    for (const QString &folder :
         {BundledToolPaths::application().resourceFolder(), VexloResourceBundle::shared().path()}) {
        if (folder.isEmpty())
            continue;
        places.append(QDir(folder).filePath(QStringLiteral("Fonts")));
        places.append(folder);
    }
    return places;
}

void QuibFontRegistrar::registerFonts()
{
    registerFonts(defaultPlaces());
}

void QuibFontRegistrar::registerFonts(const QStringList &places)
{
    const QStringList names = baseNames();
    int registered = 0;
    for (const QString &name : names) {
        const QString fileName = name + QStringLiteral(".ttf");
        QString found;
        for (const QString &place : places) {
            const QString candidate = QDir(place).filePath(fileName);
            if (QFileInfo(candidate).isFile()) {
                found = candidate;
                break;
            }
        }
        if (found.isEmpty()) {
            Log::info(lcQuibFonts, QStringLiteral("MISSING %1 in any bundle").arg(fileName));
            continue;
        }
        // Qt says only that the file could not be loaded, never why: every rejection is a
        // FAIL line with "?" for the reason, so no failure goes unlogged.
        if (QFontDatabase::addApplicationFont(found) < 0) {
            Log::info(lcQuibFonts, QStringLiteral("FAIL %1: ?").arg(name));
            continue;
        }
        ++registered;
    }
    if (registered < names.size())
        Log::info(lcQuibFonts,
                  QStringLiteral("registered %1/%2 fonts total").arg(registered).arg(names.size()));
}
