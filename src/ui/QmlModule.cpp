#include "ui/QmlModule.h"

#include "ui/QmlLocalization.h"
#include "ui/QmlSymbols.h"

#include <QtGlobal>

static void initializeViewResources()
{
    // The views live in a static library; its resources are only linked in when named.
    Q_INIT_RESOURCE(views);
}

void QmlModule::registerTypes()
{
    static const bool registered = [] {
        initializeViewResources();
        QmlLocalization::registerSingleton();
        QmlSymbols::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
}
