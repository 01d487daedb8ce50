#include "ui/QmlModule.h"

#include "ui/QmlLocalization.h"
#include "ui/QmlSymbols.h"
#include "ui/onboarding/OnboardingTitleText.h"
#include "ui/theme/QuibTheme.h"

#include <QtGlobal>

static void initializeViewResources()
{
    // The views and the symbols they draw live in static libraries, whose resources are only
    // linked in when named.
    Q_INIT_RESOURCE(views);
    Q_INIT_RESOURCE(symbols);
}

void QmlModule::registerTypes()
{
    static const bool registered = [] {
        initializeViewResources();
        QmlLocalization::registerSingleton();
        QmlSymbols::registerTypes();
        QuibTheme::registerTypes();
        OnboardingTitleText::registerSingleton();
        return true;
    }();
    Q_UNUSED(registered);
}
