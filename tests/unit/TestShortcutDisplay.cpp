/*
 * Checks how a keyboard shortcut is turned into text, both as one title and as a list of key caps.
 * Each table of rows feeds a test of the same name, which builds the shortcut from a key and a set
 * of modifiers and compares the output. The expected words are German, so the language is set
 * before each test, and the last test switches it to show that the word for Space follows.
 */
#include "hotkey/ShortcutDisplay.h"
#include "support/LocalizationManager.h"

#include <QTest>

class TestShortcutDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test function and each data row, so a language set by another
    // test does not carry over.
    void init();
    void modifierSymbols_data();
    void modifierSymbols();
    void title_data();
    void title();
    void keyCaps_data();
    void keyCaps();
    void spaceWordFollowsTheLanguage();
};

void TestShortcutDisplay::init()
{
    LocalizationManager::shared().setLanguage(AppLanguage::de);
}

void TestShortcutDisplay::modifierSymbols_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("symbols");

    QTest::newRow("none") << Qt::KeyboardModifiers() << "";
    // These two flags can arrive with a key event but have no symbol, so they leave no text and no
    // stray "+".
    QTest::newRow("keypad and group switch only")
            << (Qt::KeypadModifier | Qt::GroupSwitchModifier) << "";
    // Shift+Super reads the same whichever was pressed first: the order is fixed.
    QTest::newRow("shift and super") << (Qt::MetaModifier | Qt::ShiftModifier) << "Shift+Super";
    // The flags are a bit set and hold no order of pressing. The text is therefore always put
    // together as Ctrl, Alt, Shift, Super, whatever order the row names them in.
    QTest::newRow("all four") << (Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier
                                  | Qt::ControlModifier)
                              << "Ctrl+Alt+Shift+Super";
}

void TestShortcutDisplay::modifierSymbols()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, symbols);
    QCOMPARE(ShortcutDisplay::modifierSymbols(modifiers), symbols);
}

void TestShortcutDisplay::title_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("title");

    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << "Alt+Leertaste";
    // Without modifiers the title is the key's word alone, with no leading "+".
    QTest::newRow("Space alone") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << "Leertaste";
    QTest::newRow("all four and Space")
            << int(Qt::Key_Space)
            << (Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)
            << "Ctrl+Alt+Shift+Super+Leertaste";
    // Any other key is the library's own description, untouched by the Space word.
    QTest::newRow("Alt+Shift+T") << int(Qt::Key_T) << (Qt::AltModifier | Qt::ShiftModifier)
                                 << "Alt+Shift+T";
}

void TestShortcutDisplay::title()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, title);
    QCOMPARE(ShortcutDisplay::title(KeyboardShortcut(Qt::Key(key), modifiers)), title);
}

void TestShortcutDisplay::keyCaps_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("caps");

    QTest::newRow("Alt Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << QStringList{"Alt", "Leertaste"};
    // Modifiers always in the order Ctrl, Alt, Shift, Super.
    QTest::newRow("Alt Shift T") << int(Qt::Key_T) << (Qt::ShiftModifier | Qt::AltModifier)
                                 << QStringList{"Alt", "Shift", "T"};
    // Each modifier gets a cap of its own and the key comes last, so four modifiers and F5 make
    // five caps.
    QTest::newRow("all four and F5")
            << int(Qt::Key_F5)
            << (Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)
            << QStringList{"Ctrl", "Alt", "Shift", "Super", "F5"};
    // Modifiers without a key make no shortcut to show: the list is empty and does not hold a lone
    // "Alt".
    QTest::newRow("no key") << 0 << Qt::KeyboardModifiers(Qt::AltModifier) << QStringList{};
}

void TestShortcutDisplay::keyCaps()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, caps);
    const KeyboardShortcut shortcut(Qt::Key(key), modifiers);
    QCOMPARE(ShortcutDisplay::keyCaps(shortcut), caps);
    // Ties the two forms together for each row: the caps "Alt", "Shift", "T" joined with "+" must
    // equal the title "Alt+Shift+T". In the row without a key, the empty list means that the title
    // must be empty too.
    QCOMPARE(ShortcutDisplay::title(shortcut), caps.join(QLatin1Char('+')));
}

void TestShortcutDisplay::spaceWordFollowsTheLanguage()
{
    // The same shortcut object is used under both languages, which shows that the word is looked
    // up when the title is made and is not stored in the shortcut.
    const KeyboardShortcut altSpace(Qt::Key_Space, Qt::AltModifier);
    LocalizationManager::shared().setLanguage(AppLanguage::fr);
    QCOMPARE(ShortcutDisplay::title(altSpace), QStringLiteral("Alt+Espace"));
    LocalizationManager::shared().setLanguage(AppLanguage::hr);
    QCOMPARE(ShortcutDisplay::title(altSpace), QStringLiteral("Alt+Razmaknica"));
}

QTEST_GUILESS_MAIN(TestShortcutDisplay)
#include "TestShortcutDisplay.moc"
