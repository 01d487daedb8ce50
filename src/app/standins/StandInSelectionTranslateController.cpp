/*
 * Answers a translation request with a log line naming the target language, which is asked for at
 * that moment.
 */
#include "app/standins/StandInSelectionTranslateController.h"

#include "support/Logging.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcSelection, "Vexlo.selection")
}

StandInSelectionTranslateController::StandInSelectionTranslateController(
        TargetLanguageProvider targetLanguageProvider, QObject *parent)
    : QObject(parent), m_targetLanguageProvider(std::move(targetLanguageProvider))
{ }

QCoro::Task<> StandInSelectionTranslateController::translateSelection()
{
    Log::info(lcSelection,
              QStringLiteral("translating the selection (into %1) is not in this build yet")
                      .arg(targetLanguage()));
    // Nothing is awaited here; this statement is what makes the function a coroutine.
    co_return;
}
