/*
 * Links in the view resources and registers the types, singletons and QML files of the module
 * "Vexlo", mostly through the register functions of the classes themselves. registerTypes() does
 * it all inside the initialiser of a static variable, so repeated calls register nothing twice. A
 * new type for the module needs an entry there.
 */
#include "ui/QmlModule.h"

#include "hotkey/Beeper.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "hotkey/ShortcutRecorderButton.h"
#include "ui/QmlDefaultShortcuts.h"
#include "ui/QmlLocalization.h"
#include "ui/QmlSymbols.h"
#include "ui/QmlText.h"
#include "ui/SettingValue.h"
#include "ui/dashboard/DashboardTypes.h"
#include "ui/onboarding/OnboardingViews.h"
#include "ui/overlays/SelectionImproveText.h"
#include "ui/overlays/SelectionPanelText.h"
#include "ui/overlays/chrome/QuibPanelChrome.h"
#include "ui/settings/APIKeyField.h"
#include "ui/settings/SettingsTypes.h"
#include "ui/theme/QuibTheme.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QUrl>
#include <QtGlobal>

static void registerShortcutRecorder()
{
    // The services the recorder's properties take; views get them from their environment.
    qmlRegisterAnonymousType<GlobalShortcuts>("Vexlo", 1);
    // An anonymous type can serve as the type of a property, but QML can neither name nor create
    // it.
    qmlRegisterAnonymousType<KeyEquivalentRegistry>("Vexlo", 1);
    qmlRegisterAnonymousType<Beeper>("Vexlo", 1);
    qmlRegisterType<ShortcutRecorderButton>("Vexlo", 1, 0, "ShortcutRecorderButton");
    // This type is a QML file rather than a C++ class. Its URL points into the compiled resources,
    // so they must be initialised before an engine loads it.
    qmlRegisterType(QUrl(QStringLiteral("qrc:/Vexlo/ShortcutRecorderField.qml")), "Vexlo", 1, 0,
                    "ShortcutRecorderField");
}

static void initializeViewResources()
{
    // The views and the symbols they draw live in static libraries, whose resources are only
    // linked in when named.
    Q_INIT_RESOURCE(views);
    // The macro declares a function where it stands, so it must be used outside any namespace;
    // that is why this is a plain function at file level. The argument is the base name of the
    // resource file and must change with it.
    Q_INIT_RESOURCE(symbols);
}

void QmlModule::registerTypes()
{
    // The language runs this initialiser once, even when threads call together. The value carries
    // no information; it only gives the lambda something to initialise.
    static const bool registered = [] {
        initializeViewResources();
        QmlLocalization::registerSingleton();
        QmlSymbols::registerTypes();
        QmlText::registerSingleton();
        QuibTheme::registerTypes();
        qmlRegisterType<SettingValue>("Vexlo", 1, 0, "SettingValue");
        // QML may name this type, for instance to declare a property, but creating one fails with
        // this message.
        qmlRegisterUncreatableType<APIKeyField>("Vexlo", 1, 0, "APIKeyField",
                                                QStringLiteral("made by the view's model"));
        qmlRegisterAnonymousType<QNetworkAccessManager>("Vexlo", 1);
        DashboardTypes::registerTypes();
        QmlDefaultShortcuts::registerSingleton();
        OnboardingViews::registerTypes();
        QuibPanelChrome::registerTypes();
        SelectionImproveText::registerTypes();
        SelectionPanelText::registerTypes();
        registerShortcutRecorder();
        SettingsTypes::registerTypes();
        return true;
    }();
    // The variable is never read, and this keeps the compiler from warning about it.
    Q_UNUSED(registered);
}
