// The panel chrome's controls under Qt Quick Test: the QML test cases in quick/ (tst_*.qml).
// Read when the header is included.
#define QUICK_TEST_SOURCE_DIR VEXLO_SOURCE_DIR "/tests/ui/quick"

#include "ui/QmlModule.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

class PanelChromeQuickSetup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *) { QmlModule::registerTypes(); }
};

QUICK_TEST_MAIN_WITH_SETUP(TestPanelChromeQuick, PanelChromeQuickSetup)

#include "TestPanelChromeQuick.moc"
