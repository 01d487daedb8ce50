/*
 * Registers the panels' shared C++ singleton and QML components under one module, and counts
 * characters as a reader sees them.
 */
#include "ui/overlays/chrome/QuibPanelChrome.h"

#include <QQmlEngine>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace {

// "qrc:/Vexlo/overlays/chrome/<name>.qml" in views.qrc.
constexpr const char *qmlComponents[] = {
        "QuibPulseDot",        "QuibCloseButton", "QuibKeyCap",      "QuibStateRow",
        "QuibPanelBackground", "QuibPanelButton", "QuibPanelHeader",
};

} // namespace

void QuibPanelChrome::registerTypes()
{
    qmlRegisterSingletonType<QuibPanelChrome>(
            "Vexlo", 1, 0, "QuibPanelChrome",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new QuibPanelChrome; });
    for (const char *name : qmlComponents) {
        const QUrl url(QStringLiteral("qrc:/Vexlo/overlays/chrome/%1.qml").arg(QLatin1String(name)));
        qmlRegisterType(url, "Vexlo", 1, 0, name);
    }
}

int QuibPanelChrome::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // toNextBoundary() steps to the end of the next cluster and returns -1 after the last one, so
    // each step counts one: "ab" stops at 1 and 2, and an empty text gives 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
