/*
 * Builds a small QML window from inline source and lets a test drive and read it through object
 * names and properties. The constructor registers the QML types, declares the shortcuts and puts
 * the C++ objects into the engine's root context; show() then creates the window from that same
 * engine, so the field's bindings can find them. The field is looked up afresh on each use,
 * because its Loader can remove and remake it. count() and set() need a window, so show() comes
 * first.
 */
#include "ShortcutRecorderScene.h"

#include "QuickItems.h"

#include "hotkey/DictationShortcuts.h"
#include "ui/QmlModule.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

namespace {

// Later siblings lie on top, so the MouseArea counts only the presses that the field and the input
// let through.
const QByteArray sceneQml = R"(
import QtQuick
import QtQuick.Window
import Vexlo

Window {
    id: window
    title: "Recorder"
    width: 420
    height: 240
    visible: true

    property int shortcutActivations: 0
    property int areaPresses: 0
    property int changes: 0
    property bool fieldShown: true
    property int fieldSize: ShortcutRecorderButton.Regular

    Shortcut { sequence: "Ctrl+C"; onActivated: window.shortcutActivations++ }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: window.areaPresses++
    }
    TextInput { objectName: "input"; x: 20; y: 180; width: 200; height: 24 }
    Loader {
        x: 100
        y: 80
        active: window.fieldShown
        sourceComponent: ShortcutRecorderField {
            objectName: "field"
            name: "dictationPrimary"
            controlSize: window.fieldSize
            onChange: window.changes++
        }
    }
}
)";

} // namespace

// Members are built in declaration order: the directory exists before the settings file is placed
// in it, and the settings and grabber before the shortcuts that use them.
ShortcutRecorderScene::ShortcutRecorderScene()
    : settings(directory.filePath(QStringLiteral("Vexlo.json"))), shortcuts(settings, grabber),
      command(router, &keyEquivalents)
{
    QmlModule::registerTypes();
    DictationShortcuts::declareAll(shortcuts);
    // The context holds plain pointers to members declared before the engine, so they outlive both
    // the engine and the window.
    m_engine.rootContext()->setContextProperties({
            {QStringLiteral("globalShortcuts"), QVariant::fromValue(&shortcuts)},
            {QStringLiteral("keyEquivalentRegistry"), QVariant::fromValue(&keyEquivalents)},
            {QStringLiteral("systemBeeper"), QVariant::fromValue(&beeper)},
    });
}

ShortcutRecorderScene::~ShortcutRecorderScene() = default;

bool ShortcutRecorderScene::show()
{
    QQmlComponent component(&m_engine);
    component.setData(sceneQml, QUrl(QStringLiteral("qrc:/tests/ShortcutRecorderScene.qml")));
    m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
    if (!m_window) {
        qWarning().noquote() << component.errorString();
        return false;
    }
    m_window->requestActivate();
    return QTest::qWaitForWindowActive(m_window.get());
}

QQuickItem *ShortcutRecorderScene::field() const
{
    return QuickItems::find(m_window.get(), QStringLiteral("field"));
}

QString ShortcutRecorderScene::title() const
{
    // Without a field the title is empty, the same as for a field with empty text.
    const QQuickItem *item = field();
    return item ? item->property("text").toString() : QString();
}

bool ShortcutRecorderScene::isRecording() const
{
    const QQuickItem *item = field();
    return item && item->property("recording").toBool();
}

bool ShortcutRecorderScene::click()
{
    return QuickItems::click(m_window.get(), QStringLiteral("field"));
}

int ShortcutRecorderScene::count(const char *name) const
{
    return m_window->property(name).toInt();
}

void ShortcutRecorderScene::set(const char *name, const QVariant &value)
{
    m_window->setProperty(name, value);
}
