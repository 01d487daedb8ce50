/*
 * Answers a read request with a log line: a refusal, which is also counted, while the guard says
 * no, and otherwise a notice.
 */
#include "app/standins/StandInSelectionReadController.h"

#include "support/Logging.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcSelection, "Vexlo.selection")
}

StandInSelectionReadController::StandInSelectionReadController(
        ConfigurationProvider configurationProvider, PlaybackGuard canStartPlayback, QObject *parent)
    : QObject(parent), m_configurationProvider(std::move(configurationProvider)),
      m_canStartPlayback(std::move(canStartPlayback))
{ }

QCoro::Task<> StandInSelectionReadController::readSelection()
{
    // The guard is asked anew at each request, so one refusal does not carry over to the next.
    if (!canStartPlayback()) {
        ++m_refusedCount;
        Log::info(lcSelection, QStringLiteral("read aloud refused while a dictation is running"));
        co_return;
    }
    Log::info(lcSelection, QStringLiteral("reading the selection aloud is not in this build yet"));
}
