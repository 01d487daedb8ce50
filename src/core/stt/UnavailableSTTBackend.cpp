/*
 * Fails transcription and prewarm by exception but lets eviction succeed, as there is no model to
 * unload.
 */
#include "core/stt/UnavailableSTTBackend.h"

#include "support/Error.h"

namespace {

TextError unavailable(const QString &name)
{
    return TextError(QStringLiteral("%1 ist in dieser Version noch nicht verfügbar.").arg(name));
}

} // namespace

UnavailableSTTBackend::UnavailableSTTBackend(QString recogniserName)
    : m_recogniserName(std::move(recogniserName))
{ }

QCoro::Task<QString> UnavailableSTTBackend::transcribe(QString)
{
    throw unavailable(m_recogniserName);
    // Unreachable, but it makes this function a coroutine, so the error arrives when the task is
    // awaited.
    co_return QString();
}

QCoro::Task<> UnavailableSTTBackend::evict()
{
    co_return;
}

QCoro::Task<> UnavailableSTTBackend::prewarm(ParakeetModelLoadCallback)
{
    throw unavailable(m_recogniserName);
    co_return;
}
