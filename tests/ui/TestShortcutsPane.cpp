// The shortcut pane in the dashboard's settings, over the session's X server: the six rows with
// their defaults, a recorded combination that is grabbed and fires, and a combination another
// client holds, which its row says and which leaves the others working.
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "hotkey/CountingBeeper.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "hotkey/ShortcutTitles.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QProcess>
#include <QQuickWindow>
#include <QTest>

namespace {

// Sends the combination through the X server, which a QTest event would bypass, so that key grabs
// take part. Returns true only if the tool ends normally with code 0 within ten seconds; a tool
// that cannot be started gives false.
bool xdotoolKey(const QString &combination)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("key"), combination});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
}

// Counts the item itself and everything below it in the visual tree whose object name begins with
// the prefix.
int countNamed(QQuickItem *item, const QString &prefix)
{
    int count = item->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        count += countNamed(child, prefix);
    return count;
}

// The library as the application builds it, and the window that shows its pane.
struct Fixture
{
    // The shortcuts are declared before the window exists, so the pane finds its rows and any
    // failed grab as soon as it is opened.
    Fixture()
    {
        DictationShortcuts::declareAll(shortcuts);
        window = std::make_unique<SettingsWindow>();
        // Wraps an object as a named context property. Only the pointer is passed on, so the
        // fixture remains the owner.
        const auto object = [](const char *name, QObject *value) {
            return QQmlContext::PropertyPair{QString::fromLatin1(name), QVariant::fromValue(value)};
        };
        window->addToEnvironment({object("globalShortcuts", &shortcuts),
                                  object("shortcutTitles", &titles),
                                  object("keyEquivalentRegistry", &keyEquivalents),
                                  object("systemBeeper", &beeper)});
    }
    // The window's QML reads the members through pointers, so it goes before any of them.
    ~Fixture() { window.reset(); }

    QString text(const QString &name) const
    {
        QQuickItem *found = window->item(name);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }

    // The order of these members matters: the library uses the grabber and the titles use the
    // library, so each is built after what it needs and destroyed before it.
    XcbShortcutGrabber grabber;
    GlobalShortcuts shortcuts{SettingsStore::standard(), grabber};
    ShortcutTitles titles{shortcuts};
    KeyEquivalentRegistry keyEquivalents;
    CountingBeeper beeper;
    std::unique_ptr<SettingsWindow> window;
};

} // namespace

class TestShortcutsPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QmlModule::registerTypes(); }

    // Removes any stored combinations before a test builds its fixture, so the library starts with
    // its defaults even after a test that recorded another one.
    void init()
    {
        for (const DictationShortcuts::Definition &definition : DictationShortcuts::definitions())
            SettingsStore::standard().remove(GlobalShortcuts::settingsKey(definition.name));
    }

    void rowsShowTheDefaultsInOrder()
    {
        Fixture fixture;
        QVERIFY(fixture.window->open(QStringLiteral("shortcuts")));
        QVERIFY(fixture.window->item(QStringLiteral("shortcutsPane")));

        // The space key is the one key here whose name depends on the language, so it is looked up
        // rather than written out.
        const QString space = L(QStringLiteral("onboarding.hotkey.key.space"));
        const QList<std::pair<QString, QString>> rows{
                {DictationShortcuts::dictationPrimary, QStringLiteral("Alt+") + space},
                {DictationShortcuts::dictationCommand, QStringLiteral("Ctrl+Shift+D")},
                {DictationShortcuts::dictationHumanized, QStringLiteral("Alt+Shift+") + space},
                {DictationShortcuts::translateSelection, QStringLiteral("Alt+Shift+T")},
                {DictationShortcuts::improveSelection, QStringLiteral("Alt+Shift+I")},
                {DictationShortcuts::readSelection, QStringLiteral("Alt+Shift+R")},
        };
        // The loop below only looks for expected names; the count also catches a row too many.
        QCOMPARE(countNamed(fixture.window->window()->contentItem(), QStringLiteral("shortcutRow_")),
                 rows.size());
        // Below zero, so the first row passes even at y = 0. Each later row has to lie strictly
        // lower than the one before.
        qreal previousY = -1;
        for (const auto &[name, title] : rows) {
            QQuickItem *row = fixture.window->item(QStringLiteral("shortcutRow_") + name);
            QVERIFY2(row, qPrintable(name));
            const qreal y = row->mapToScene({0, 0}).y();
            QVERIFY2(y > previousY, qPrintable(name));
            previousY = y;
            QCOMPARE(fixture.text(QStringLiteral("shortcutTitle_") + name),
                     L(QStringLiteral("settings.shortcuts.") + name));
            QCOMPARE(fixture.text(QStringLiteral("shortcutRecorder_") + name), title);
            // With no other client holding the defaults, no row may show a warning.
            QVERIFY2(!fixture.window->item(QStringLiteral("shortcutWarning_") + name),
                     qPrintable(name));
        }
    }

    // Sends the same combination twice. The first time it is recorded and must not fire; the
    // second time it has to come back through the grab and run the handler.
    void recordedCombinationIsGrabbedAndFires()
    {
        Fixture fixture;
        const QString improve = DictationShortcuts::improveSelection;
        int fired = 0;
        fixture.shortcuts.onKeyDown(improve, [&fired] { ++fired; });
        QVERIFY(fixture.window->open(QStringLiteral("shortcuts")));

        QVERIFY(fixture.window->click(QStringLiteral("shortcutRecorder_") + improve));
        // The recording has to be under way before the key is sent, since the X server delivers it
        // to whatever is listening at that moment.
        QTRY_COMPARE(fixture.text(QStringLiteral("shortcutRecorder_") + improve),
                     QStringLiteral("Tasten drücken"));
        QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+j")));
        QTRY_COMPARE(fixture.text(QStringLiteral("shortcutRecorder_") + improve),
                     QStringLiteral("Ctrl+Alt+J"));
        // The store holds the library's own text form, not the title on screen, so the expected
        // value is built with storageText().
        QCOMPARE(SettingsStore::standard().string(GlobalShortcuts::settingsKey(improve)),
                 KeyboardShortcut(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier).storageText());
        // The recording press was taken by the field alone; the handler count is still 0.
        QCOMPARE(fired, 0);
        QVERIFY(!fixture.shortcuts.registrationError(improve));

        // The same keys now go from 0 to 1, awaited because the event arrives from the X server.
        QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+j")));
        QTRY_COMPARE(fired, 1);
    }

    void heldCombinationIsShownAndTheOthersWork()
    {
        // Another X client, as a window manager would be, holds Alt+Space before the start.
        XcbShortcutGrabber other;
        // This grab has to come before the fixture, because X refuses a combination that another
        // client already holds. Here the later attempt is the library's.
        QVERIFY(other.grab(KeyboardShortcut(Qt::Key_Space, Qt::AltModifier)));
        Fixture fixture;
        QStringList fired;
        // All handlers append to one list, the blocked shortcut's too, so an unexpected firing
        // shows up in the comparisons below. The name is copied into the handler, which outlives
        // the loop.
        for (const DictationShortcuts::Definition &definition : DictationShortcuts::definitions())
            fixture.shortcuts.onKeyDown(definition.name,
                                        [&fired, name = definition.name] { fired.append(name); });
        QVERIFY(fixture.window->open(QStringLiteral("shortcuts")));

        const QString primary = DictationShortcuts::dictationPrimary;
        // The row has to show the library's own error text, so the expected value is taken from
        // the library rather than written here.
        QTRY_COMPARE(fixture.text(QStringLiteral("shortcutWarning_") + primary),
                     fixture.shortcuts.registrationError(primary)->userText());
        QQuickItem *warning = fixture.window->item(QStringLiteral("shortcutWarning_") + primary);
        QCOMPARE(warning->property("color").value<QColor>(), QColor(255, 179, 64));

        // The default combinations again, this time in the spelling xdotool expects.
        const QList<std::pair<QString, QString>> others{
                {DictationShortcuts::dictationCommand, QStringLiteral("ctrl+shift+d")},
                {DictationShortcuts::dictationHumanized, QStringLiteral("alt+shift+space")},
                {DictationShortcuts::translateSelection, QStringLiteral("alt+shift+t")},
                {DictationShortcuts::improveSelection, QStringLiteral("alt+shift+i")},
                {DictationShortcuts::readSelection, QStringLiteral("alt+shift+r")},
        };
        QStringList expected;
        for (const auto &[name, combination] : others) {
            QVERIFY2(!fixture.window->item(QStringLiteral("shortcutWarning_") + name),
                     qPrintable(name));
            QVERIFY(xdotoolKey(combination));
            expected.append(name);
            // The whole list is compared after each press. After the second press it must hold
            // exactly two names in order, so a double firing or a wrong handler fails at once.
            QTRY_COMPARE(fired, expected);
        }

        // Once the grab succeeds, the warning goes.
        other.ungrab(KeyboardShortcut(Qt::Key_Space, Qt::AltModifier));
        // Setting the same combination again makes the library try the grab once more. That has to
        // follow the release by the other client, or it would be refused as before.
        fixture.shortcuts.setShortcut(primary, KeyboardShortcut(Qt::Key_Space, Qt::AltModifier));
        QTRY_VERIFY(!fixture.window->item(QStringLiteral("shortcutWarning_") + primary));
    }
};

QTEST_MAIN(TestShortcutsPane)
#include "TestShortcutsPane.moc"
