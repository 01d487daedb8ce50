/*
 * Answers a request to improve the selection with a log line only; the returned task finishes
 * without waiting for anything.
 */
#include "app/standins/StandInSelectionImproveController.h"

#include "support/Logging.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcSelection, "Vexlo.selection")
}

StandInSelectionImproveController::StandInSelectionImproveController(PromptProvider promptProvider,
                                                                     QObject *parent)
    : QObject(parent), m_promptProvider(std::move(promptProvider))
{ }

QCoro::Task<> StandInSelectionImproveController::improveSelection()
{
    Log::info(lcSelection, QStringLiteral("improving the selection is not in this build yet"));
    // Makes the function a coroutine, so the QCoro::Task is created for it without further code.
    co_return;
}
