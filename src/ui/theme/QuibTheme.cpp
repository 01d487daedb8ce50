/*
 * Registers a singleton, two C++ items and the components written in QML under one module and
 * version, which has to happen before a QML document that imports the module is loaded.
 */
#include "ui/theme/QuibTheme.h"

#include "ui/theme/PulseMark.h"
#include "ui/theme/Quib.h"
#include "ui/theme/QuibSoftShape.h"

#include <QQmlEngine>
#include <QUrl>

namespace {

// The components written in QML; each is "qrc:/Vexlo/theme/<name>.qml" in views.qrc.
constexpr const char *qmlComponents[] = {
        "QuibText",       "QuibEyebrow", "QuibHairline", "QuibHairlineBorder", "QuibButton",
        "QuibIconButton", "QuibToggle",  "QuibNavItem",  "QuibToolbar",
};

} // namespace

void QuibTheme::registerTypes()
{
    Quib::registerSingleton();
    qmlRegisterType<PulseMark>("Vexlo", 1, 0, "PulseMark");
    qmlRegisterType<QuibSoftShape>("Vexlo", 1, 0, "QuibSoftShape");
    for (const char *name : qmlComponents) {
        // The name serves as file name and as type name: "QuibText" is loaded from QuibText.qml
        // and used as QuibText.
        const QUrl url(QStringLiteral("qrc:/Vexlo/theme/%1.qml").arg(QLatin1String(name)));
        qmlRegisterType(url, "Vexlo", 1, 0, name);
    }
}
