#include "models/WhatsNew.h"

const QList<WhatsNewRelease> &WhatsNew::catalog()
{
    static const QList<WhatsNewRelease> releases;
    return releases;
}

std::optional<WhatsNewRelease> WhatsNew::release(const QString &version)
{
    for (const WhatsNewRelease &release : catalog()) {
        if (release.version == version)
            return release;
    }
    return std::nullopt;
}
