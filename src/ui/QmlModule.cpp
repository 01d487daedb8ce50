#include "ui/QmlModule.h"

#include "ui/QmlLocalization.h"
#include "ui/QmlSymbols.h"
#include "ui/SettingValue.h"
#include "ui/dashboard/DashboardTypes.h"
#include "ui/onboarding/OnboardingTitleText.h"
#include "ui/overlays/chrome/QuibPanelChrome.h"
#include "ui/theme/QuibTheme.h"

#include <QQmlEngine>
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
        qmlRegisterType<SettingValue>("Vexlo", 1, 0, "SettingValue");
        DashboardTypes::registerTypes();
        OnboardingTitleText::registerSingleton();
        QuibPanelChrome::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
}
