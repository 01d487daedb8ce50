/*
 * Derives the flags once, in the constructor, from the status kind; label and detail are stored as
 * given and influence none of them.
 */
#include "models/ModelReadiness.h"

ModelReadiness::ModelReadiness(const ModelReadinessStatus &status, const QString &label,
                               const QString &detail)
    : m_status(status), m_label(label), m_detail(detail)
{
    using Kind = ModelReadinessStatus::Kind;
    const Kind kind = status.kind();
    m_progress = kind == Kind::downloading ? status.progress() : std::nullopt;
    m_isWorking = kind == Kind::downloading || kind == Kind::loading;
    m_isReady = kind == Kind::ready;
    // A model nobody has checked yet counts as one to fetch.
    m_needsDownload = kind == Kind::unknown || kind == Kind::notDownloaded;
    m_failed = kind == Kind::failed;
    // Built from the flags set above, so it has to come after them. A failed model may be fetched
    // again.
    m_canStartDownload = (m_needsDownload || m_failed) && !m_isWorking;
    m_showsMenuBarRow = !m_isReady;
}
