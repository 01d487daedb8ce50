/*
 * Records a request for the first window, updating the flag and the count before the signal so
 * that directly connected slots see the new values.
 */
#include "app/StandInLaunchJourney.h"

#include "support/Logging.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcWindows, "Vexlo.windows")
}

StandInLaunchJourney::StandInLaunchJourney(QObject *parent) : QObject(parent) { }

void StandInLaunchJourney::presentInitialWindow()
{
    m_hasPresentedInitialWindow = true;
    ++m_presentationCount;
    Log::info(lcWindows, QStringLiteral("first window requested (no windows in this build yet)"));
    Q_EMIT initialWindowRequested();
}
