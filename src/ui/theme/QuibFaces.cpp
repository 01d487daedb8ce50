/*
 * Builds fonts from face names, sizes and weights. font() asks lookUp() for the family and turns
 * to systemFont() when nothing matches; either way fontOf() settles size and weight.
 */
#include "ui/theme/QuibFaces.h"

#include "support/Logging.h"

#include <QMutex>
#include <QSet>

#include <cmath>

Q_LOGGING_CATEGORY(lcTheme, "Vexlo.theme")

namespace {

QFont fontOf(const QuibFaces::Face &face, qreal size, int weight)
{
    QFont font(face.family);
    font.setPixelSize(QuibFaces::pixelSize(size));
    // "SpaceGrotesk-Light" stays Light with -1 and becomes DemiBold with 600.
    font.setWeight(QFont::Weight(weight < 0 ? face.weight : weight));
    font.setItalic(face.italic);
    return font;
}

void reportUnknownFace(const QString &name)
{
    static QMutex mutex;
    static QSet<QString> reported;
    // Held over both the test and the insert, so two threads cannot report the same name twice.
    QMutexLocker locker(&mutex);
    if (reported.contains(name))
        return;
    reported.insert(name);
    Log::warning(lcTheme,
                 QStringLiteral("No face named \"%1\"; the system font stands in").arg(name));
}

} // namespace

std::optional<QuibFaces::Face> QuibFaces::lookUp(const QString &name)
{
    // Names must match exactly, including case. The italic shares its family with the upright face
    // and differs only in the flag.
    if (name == serifDisplay())
        return Face{QStringLiteral("DM Serif Display"), QFont::Normal, false};
    if (name == serifDisplayItalic())
        return Face{QStringLiteral("DM Serif Display"), QFont::Normal, true};
    if (name == text())
        return Face{QStringLiteral("Space Grotesk"), QFont::Light, false};
    if (name == mono())
        return Face{QStringLiteral("Geist Mono"), QFont::Normal, false};
    return std::nullopt;
}

QFont QuibFaces::font(const QString &name, qreal size, int weight)
{
    if (const std::optional<Face> face = lookUp(name))
        return fontOf(*face, size, weight);
    // An empty name is an ordinary request for the system font and is not reported.
    if (!name.isEmpty())
        reportUnknownFace(name);
    return systemFont(size, weight);
}

QFont QuibFaces::systemFont(qreal size, int weight)
{
    return fontOf(Face{systemFamily(), QFont::Normal, false}, size, weight);
}

int QuibFaces::pixelSize(qreal size)
{
    // 11.4 gives 11, and sizes that round to 0 or less become 1, because QFont does not accept a
    // pixel size below 1.
    return std::max(1, int(std::floor(size + 0.5)));
}
