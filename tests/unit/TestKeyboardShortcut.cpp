/*
 * Checks the ways into and out of a KeyboardShortcut. A key press with its modifiers is turned
 * into a description, key names and a key sequence, then into storage text and back, and the
 * result must equal the start. Combinations that cannot serve as a shortcut must be refused both
 * as a key press and as stored text. The last test pins the names and default combinations of the
 * dictation shortcuts in their defined order.
 */
#include "hotkey/DictationShortcuts.h"
#include "hotkey/KeyboardShortcut.h"

#include <QTest>

class TestKeyboardShortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describesAndStores_data();
    void describesAndStores();
    void rejectsWhatIsNoCombination_data();
    void rejectsWhatIsNoCombination();
    void namedDefaults();
};

void TestKeyboardShortcut::describesAndStores_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("keyNames");

    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << "Alt+Space" << QStringList{"Alt", "Space"};
    QTest::newRow("Space alone") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << "Space"
                                 << QStringList{"Space"};
    // The modifiers always come in the order Ctrl, Alt, Shift, Super.
    QTest::newRow("all four modifiers")
            << int(Qt::Key_Space)
            << (Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)
            << "Ctrl+Alt+Shift+Super+Space"
            << QStringList{"Ctrl", "Alt", "Shift", "Super", "Space"};
    QTest::newRow("Shift+Super") << int(Qt::Key_T) << (Qt::MetaModifier | Qt::ShiftModifier)
                                 << "Shift+Super+T" << QStringList{"Shift", "Super", "T"};
    QTest::newRow("function key") << int(Qt::Key_F5) << (Qt::ControlModifier | Qt::AltModifier)
                                  << "Ctrl+Alt+F5" << QStringList{"Ctrl", "Alt", "F5"};
    // Qt adds these two flags depending on the keypad or the keyboard group in use; kept, they
    // would make the same Alt+5 look like another shortcut.
    QTest::newRow("keypad and group flags are dropped")
            << int(Qt::Key_5) << (Qt::AltModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier)
            << "Alt+5" << QStringList{"Alt", "5"};
    // Del is the expected key name here, so neither text spells it as the enumerator does.
    QTest::newRow("Alt+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::AltModifier)
                                << "Alt+Del" << QStringList{"Alt", "Del"};
}

void TestKeyboardShortcut::describesAndStores()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, description);
    QFETCH(QStringList, keyNames);

    const auto shortcut = KeyboardShortcut::fromKeyPress(key, modifiers);
    // QVERIFY leaves the function on failure, so the dereferences below run only on a shortcut
    // that exists.
    QVERIFY(shortcut);
    QCOMPARE(shortcut->description(), description);
    QCOMPARE(shortcut->keyNames(), keyNames);
    QCOMPARE(shortcut->keySequence().count(), 1);

    const auto restored = KeyboardShortcut::fromStorageText(shortcut->storageText());
    QVERIFY2(restored, qPrintable(shortcut->storageText()));
    QCOMPARE(*restored, *shortcut);
    // Equal shortcuts need equal hashes, or a lookup in a QHash or QSet could miss a restored one.
    QCOMPARE(qHash(*restored), qHash(*shortcut));
}

// Every row feeds two separate checks: key and modifiers go to fromKeyPress(), the text to
// fromStorageText(), and both must refuse.
void TestKeyboardShortcut::rejectsWhatIsNoCombination_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("storedText");

    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << "Shift";
    QTest::newRow("Ctrl and Alt alone")
            << int(Qt::Key_Alt) << (Qt::ControlModifier | Qt::AltModifier) << "Ctrl+Alt";
    QTest::newRow("Super alone") << int(Qt::Key_Super_L) << Qt::KeyboardModifiers(Qt::MetaModifier)
                                 << "Meta";
    QTest::newRow("CapsLock") << int(Qt::Key_CapsLock) << Qt::KeyboardModifiers() << "CapsLock";
    QTest::newRow("unknown key") << int(Qt::Key_unknown) << Qt::KeyboardModifiers(Qt::AltModifier)
                                 << "";
    // With key 0 as the press, these two rows are mainly about the text: one parses into two
    // chords, the other names no known key.
    QTest::newRow("two chords") << int(0) << Qt::KeyboardModifiers() << "Ctrl+A, Ctrl+B";
    QTest::newRow("not a combination") << int(0) << Qt::KeyboardModifiers() << "Alt+Nothing";
}

void TestKeyboardShortcut::rejectsWhatIsNoCombination()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, storedText);

    QVERIFY(!KeyboardShortcut::fromKeyPress(key, modifiers));
    QVERIFY(!KeyboardShortcut::fromStorageText(storedText));
    QVERIFY(!KeyboardShortcut().isValid());
    QCOMPARE(KeyboardShortcut().description(), QString());
}

void TestKeyboardShortcut::namedDefaults()
{
    QStringList names;
    QStringList defaults;
    for (const DictationShortcuts::Definition &definition : DictationShortcuts::definitions()) {
        names << definition.name;
        defaults << definition.defaultShortcut.description();
    }
    // The parentheses keep the commas inside the braces from being read as further macro
    // arguments. Order counts too: a new, renamed or moved definition fails here.
    QCOMPARE(names,
             (QStringList{"dictationPrimary", "dictationCommand", "dictationHumanized",
                          "translateSelection", "improveSelection", "readSelection"}));
    // Entries pair up with the names by position: the fourth, translateSelection, has Alt+Shift+T.
    QCOMPARE(defaults,
             (QStringList{"Alt+Space", "Ctrl+Shift+D", "Alt+Shift+Space", "Alt+Shift+T",
                          "Alt+Shift+I", "Alt+Shift+R"}));
}

QTEST_GUILESS_MAIN(TestKeyboardShortcut)
#include "TestKeyboardShortcut.moc"
