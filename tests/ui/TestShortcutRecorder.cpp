// The shortcut recorder field in a real window: key presses and mouse presses while recording,
// its lifecycle, and the snapshot tool driving it as a user would.

#include "QuickItems.h"
#include "ShortcutRecorderScene.h"
#include "UiShot.h"

#include "hotkey/DictationShortcuts.h"
#include "hotkey/ShortcutRecorderButton.h"
#include "support/LocalizationManager.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString primary = DictationShortcuts::dictationPrimary;

// Packs modifiers and key into one int, so that a data row can hold a sequence of presses as a
// QList<int>. judgesKeyPresses() unpacks it with fromCombined().
int chord(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeyCombination(modifiers, key).toCombined();
}

} // namespace

// The first three groups of tests run the field inside ShortcutRecorderScene, which counts beeps,
// changes, activations and presses on the area around it. The last one starts the snapshot tool
// instead and reads the same facts from its JSON output.
class TestShortcutRecorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row too, and is needed because lifecycle() switches to English while
    // the expected titles are German.
    void init() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    void judgesKeyPresses_data();
    void judgesKeyPresses();
    void mousePresses_data();
    void mousePresses();
    void lifecycle();
    void uishotRecords_data();
    void uishotRecords();
};

// Each row starts from the stored Alt+Space with recording under way. An accepted press ends with
// no beep and one change, a refused one with one beep, no change and recording still on, and a
// cancelled one with neither.
void TestShortcutRecorder::judgesKeyPresses_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("shortcut"); // the library's description afterwards
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("changes");

    // As an expected title this also says that recording goes on; judgesKeyPresses() derives the
    // recording state from it.
    const QString recording = QStringLiteral("Tasten drücken");
    // The library describes the shortcut in fixed key names, while the title uses the names of the
    // current language, so the same combination needs two expected texts.
    const QString kept = QStringLiteral("Alt+Space");
    const QString keptTitle = QStringLiteral("Alt+Leertaste");
    const auto none = Qt::NoModifier;
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

    QTest::newRow("Escape cancels")
            << QList{chord(none, Qt::Key_Escape)} << kept << keptTitle << 0 << 0;
    QTest::newRow("Alt+Escape cancels")
            << QList{chord(Qt::AltModifier, Qt::Key_Escape)} << kept << keptTitle << 0 << 0;
    // Without modifiers the key clears the shortcut: the description becomes empty, which counts
    // as one change, and the title goes back to the invitation to record.
    QTest::newRow("BackSpace removes")
            << QList{chord(none, Qt::Key_Backspace)} << QString() << "Shortcut aufnehmen" << 0 << 1;
    QTest::newRow("Delete removes")
            << QList{chord(none, Qt::Key_Delete)} << QString() << "Shortcut aufnehmen" << 0 << 1;
    QTest::newRow("Shift+BackSpace is refused")
            << QList{chord(Qt::ShiftModifier, Qt::Key_Backspace)} << kept << recording << 1 << 0;
    // With Alt held the same key is an ordinary combination and is stored instead of clearing the
    // shortcut.
    QTest::newRow("Alt+BackSpace is stored")
            << QList{chord(Qt::AltModifier, Qt::Key_Backspace)} << "Alt+Backspace"
            << "Alt+Backspace" << 0 << 1;
    QTest::newRow("a letter alone is refused")
            << QList{chord(none, Qt::Key_K)} << kept << recording << 1 << 0;
    QTest::newRow("Shift and a letter are refused")
            << QList{chord(Qt::ShiftModifier, Qt::Key_K)} << kept << recording << 1 << 0;
    QTest::newRow("Ctrl+C belongs to the text fields")
            << QList{chord(Qt::ControlModifier, Qt::Key_C)} << kept << recording << 1 << 0;
    QTest::newRow("Ctrl+, belongs to the settings command")
            << QList{chord(Qt::ControlModifier, Qt::Key_Comma)} << kept << recording << 1 << 0;
    // Adding Alt makes a different combination from the reserved Ctrl+C, so it is accepted.
    QTest::newRow("Ctrl+Alt+C is free") << QList{chord(ctrlAlt, Qt::Key_C)} << "Ctrl+Alt+C"
                                        << "Ctrl+Alt+C" << 0 << 1;
    // A modifier pressed alone must neither beep nor end the recording. The first two presses
    // change nothing and the third stores the combination: 0 beeps, 1 change.
    QTest::newRow("modifiers one by one, then the key")
            << QList{chord(Qt::ControlModifier, Qt::Key_Control), chord(ctrlAlt, Qt::Key_Alt),
                     chord(ctrlAlt, Qt::Key_K)}
            << "Ctrl+Alt+K"
            << "Ctrl+Alt+K" << 0 << 1;
}

// Presses the application's own shortcuts once while idle, records the row's keys, and then checks
// that those first counts have not moved. This shows both that the shortcuts work and that
// recording keeps keys from them.
void TestShortcutRecorder::judgesKeyPresses()
{
    QFETCH(QList<int>, presses);
    QFETCH(QString, shortcut);
    QFETCH(QString, title);
    QFETCH(int, beeps);
    QFETCH(int, changes);

    ShortcutRecorderScene scene;
    QVERIFY(scene.show());
    // Watches the settings command from outside: a Ctrl+, that gets through emits this signal.
    QSignalSpy requests(&scene.router, &SettingsRouter::pendingSectionChanged);
    // Idle, the keys do what they always do.
    QTest::keyClick(scene.window(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(scene.window(), Qt::Key_Comma, Qt::ControlModifier);
    // These two counts of 1 are the baseline for the last two checks of the test.
    QCOMPARE(scene.count("shortcutActivations"), 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(scene.title(), QStringLiteral("Alt+Leertaste"));

    QVERIFY(scene.click());
    QVERIFY(scene.isRecording());
    QCOMPARE(scene.title(), QStringLiteral("Tasten drücken"));
    // The global grabs have to be off while recording, or a combination that is already in use
    // would fire its action instead of reaching the field.
    QVERIFY(scene.shortcuts.grabsSuspended());
    for (const int pressed : std::as_const(presses)) {
        const QKeyCombination combination = QKeyCombination::fromCombined(pressed);
        QTest::keyClick(scene.window(), combination.key(), combination.keyboardModifiers());
    }

    QCOMPARE(scene.shortcuts.description(primary), shortcut);
    QCOMPARE(scene.title(), title);
    QCOMPARE(scene.beeper.count(), beeps);
    QCOMPARE(scene.count("changes"), changes);
    // Recording and suspended grabs go together: both hold while the title asks for keys, and both
    // have ended once the press was stored, cleared or cancelled.
    const bool stillRecording = title == QStringLiteral("Tasten drücken");
    QCOMPARE(scene.isRecording(), stillRecording);
    QCOMPARE(scene.shortcuts.grabsSuspended(), stillRecording);
    // Nothing reached the application's own shortcuts.
    QCOMPARE(scene.count("shortcutActivations"), 1);
    QCOMPARE(requests.size(), 1);
}

void TestShortcutRecorder::mousePresses_data()
{
    // Subtracted from the x of the left edge: 10 lies 10 px outside the field, and -20 lies 20 px
    // inside it.
    QTest::addColumn<int>("distance"); // left of the field's left edge
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("recording");

    // A press this close to the edge still counts as on the field and recording goes on; at 10 px
    // it ends. The limit lies somewhere between the two.
    QTest::newRow("2 px outside") << 2 << Qt::LeftButton << true;
    QTest::newRow("10 px outside") << 10 << Qt::LeftButton << false;
    QTest::newRow("right press outside") << 10 << Qt::RightButton << false;
    // The button makes no difference: a right press ends recording outside the field and leaves it
    // running inside.
    QTest::newRow("right press on the field") << -20 << Qt::RightButton << true;
}

void TestShortcutRecorder::mousePresses()
{
    QFETCH(int, distance);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, recording);

    ShortcutRecorderScene scene;
    QVERIFY(scene.show());
    QVERIFY(scene.click());
    QVERIFY(scene.isRecording());
    const QQuickItem *field = scene.field();
    // The middle of the left edge in scene coordinates, so the press stays level with the field
    // and only its horizontal distance varies.
    const QPointF leftEdge = field->mapToScene(QPointF(0, field->height() / 2));
    // Read after recording has begun, so the final check measures this one press alone.
    const int areaPresses = scene.count("areaPresses");
    QTest::mouseClick(scene.window(), button, {},
                      QPoint(int(leftEdge.x()) - distance, int(leftEdge.y())));

    QCOMPARE(scene.isRecording(), recording);
    QCOMPARE(scene.title(),
             recording ? QStringLiteral("Tasten drücken") : QStringLiteral("Alt+Leertaste"));
    // A press outside the field still reaches what lies there.
    if (distance > 0)
        QCOMPARE(scene.count("areaPresses"), areaPresses + 1);
}

// Follows one field through its life: idle, a change of language, a change of size while
// recording, and removal while recording. The steps build on one another and share one scene.
void TestShortcutRecorder::lifecycle()
{
    ShortcutRecorderScene scene;
    QVERIFY(scene.show());
    QQuickItem *field = scene.field();
    QVERIFY(field->width() >= 150 && field->height() >= 24);
    QCOMPARE(field->property("font").value<QFont>().family(), QStringLiteral("Inter"));
    // The title is what a screen reader reads.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Alt+Leertaste"));

    // The field and its accessible interface are kept across the switch, so both names have to be
    // updated in place.
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    QCOMPARE(scene.title(), QStringLiteral("Alt+Space"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Alt+Space"));

    // A new size while recording keeps the recording title.
    QVERIFY(scene.click());
    // The enum value is handed to the scene as a plain int.
    scene.set("fieldSize", int(ShortcutRecorderButton::ControlSize::Large));
    QCOMPARE(scene.title(), QStringLiteral("Tasten drücken"));
    QVERIFY(scene.field()->height() >= 24);

    // Taken away while recording: the filter goes, the grabs come back, keys reach the input.
    scene.set("fieldShown", false);
    // Removal is awaited because it happens over the event loop. From here on the earlier field
    // pointer must not be used, which is why the scene is asked again.
    QTRY_VERIFY(!scene.field());
    QVERIFY(!scene.shortcuts.grabsSuspended());
    auto *input = QuickItems::find(scene.window(), QStringLiteral("input"));
    QVERIFY(input);
    // Keys go to the item with focus, so the input has to take it before the key is sent.
    input->forceActiveFocus();
    QTest::keyClick(scene.window(), Qt::Key_K);
    QCOMPARE(input->property("text").toString(), QStringLiteral("k"));
    // A letter alone is refused with a beep while recording, so a count of 0 shows that this K was
    // never judged.
    QCOMPARE(scene.beeper.count(), 0);
}

// The rows repeat cases from judgesKeyPresses_data() in the tool's own notation: a plus joins the
// keys of one press and a comma separates presses, so "ctrl,alt,ctrl+alt+k" is three presses.
void TestShortcutRecorder::uishotRecords_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("beeps");

    // With no keys at all the title still asks for them, so the tool itself starts the recording.
    QTest::newRow("no keys") << ""
                             << "regular"
                             << "Tasten drücken" << 0;
    QTest::newRow("Escape") << "escape"
                            << "regular"
                            << "Alt+Leertaste" << 0;
    QTest::newRow("Ctrl+C") << "ctrl+c"
                            << "regular"
                            << "Tasten drücken" << 1;
    QTest::newRow("a letter") << "k"
                              << "large"
                              << "Tasten drücken" << 1;
    QTest::newRow("Shift+BackSpace") << "shift+backspace"
                                     << "regular"
                                     << "Tasten drücken" << 1;
    QTest::newRow("modifiers alone, then a chord") << "ctrl,alt,ctrl+alt+k"
                                                   << "large"
                                                   << "Ctrl+Alt+K" << 0;
    QTest::newRow("Alt+BackSpace") << "alt+backspace"
                                   << "regular"
                                   << "Alt+Backspace" << 0;
    QTest::newRow("BackSpace") << "backspace"
                               << "regular"
                               << "Shortcut aufnehmen" << 0;
    QTest::newRow("Alt+Escape") << "alt+escape"
                                << "regular"
                                << "Alt+Leertaste" << 0;
}

void TestShortcutRecorder::uishotRecords()
{
    QFETCH(QString, keys);
    QFETCH(QString, size);
    QFETCH(QString, title);
    QFETCH(int, beeps);

    // The scene's settings travel as name=value pairs, one behind each "--arg"; the key list stays
    // a single argument even when it contains commas.
    const UiShot::Result shot = UiShot::run(QStringLiteral("recorder"),
                                            {"--lang", "de", "--arg", "name=" + primary, "--arg",
                                             "size=" + size, "--arg", "keys=" + keys});
    // Checked first, since the item values mean something only after a successful run. The tool's
    // error output becomes the failure message.
    QVERIFY2(shot.exitCode == 0, qPrintable(shot.errorOutput));
    const QJsonObject field = shot.item(QStringLiteral("recorderField"));
    QCOMPARE(field.value("text").toString(), title);
    // The count is shown as text in the scene, so it is turned back into a number here.
    QCOMPARE(shot.item(QStringLiteral("beepCount")).value("text").toString().toInt(), beeps);
    QCOMPARE(field.value("fontResolvedFamily").toString(), QStringLiteral("Inter"));
    // The font size follows the control size: 15 px for "large" and 13 px for "regular".
    QCOMPARE(field.value("pixelSize").toInt(), size == QLatin1String("large") ? 15 : 13);
    QVERIFY(field.value("width").toDouble() >= 150 && field.value("height").toDouble() >= 24);
    QVERIFY(!shot.image.isNull());
}

QTEST_MAIN(TestShortcutRecorder)
#include "TestShortcutRecorder.moc"
