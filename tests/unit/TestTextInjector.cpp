// The pure part of text injection: replacing a UTF-16 range of a field's value only on character
// boundaries, which applications are kept away from accessibility insertion, which may be
// terminals, and what of a text may be typed.

#include "core/desktop/TextInjector.h"

#include <QTest>

#include <limits>

// The test table keeps its cells in QVariant, so the optional has to be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestTextInjector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Locations and lengths count UTF-16 units. An empty optional in the expected column means
    // that the replacement is refused, which differs from a result that is an empty string.
    void replacingText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qsizetype>("location");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");

        const QString hallo = QStringLiteral("Hallo Welt");
        // "Hallo Welt" has 10 units, and the 4 units from 6 on are "Welt".
        QTest::newRow("selection replaced")
                << hallo << qsizetype(6) << qsizetype(4) << QStringLiteral("Leute")
                << std::optional<QString>(QStringLiteral("Hallo Leute"));
        QTest::newRow("inserted at the caret")
                << hallo << qsizetype(5) << qsizetype(0) << QStringLiteral(" du")
                << std::optional<QString>(QStringLiteral("Hallo du Welt"));
        // A location equal to the size, here 10, is still valid with length 0; 11 in the row
        // further down is not.
        QTest::newRow("appended at the end")
                << hallo << qsizetype(10) << qsizetype(0) << QStringLiteral("!")
                << std::optional<QString>(QStringLiteral("Hallo Welt!"));
        QTest::newRow("empty field")
                << QString() << qsizetype(0) << qsizetype(0) << QStringLiteral("Grüße")
                << std::optional<QString>(QStringLiteral("Grüße"));
        QTest::newRow("location past the end") << hallo << qsizetype(11) << qsizetype(0)
                                               << QStringLiteral("x") << std::optional<QString>();
        // The location is fine by itself, but 6 + 5 = 11 passes the end at 10.
        QTest::newRow("length past the end") << hallo << qsizetype(6) << qsizetype(5)
                                             << QStringLiteral("x") << std::optional<QString>();
        QTest::newRow("negative location") << hallo << qsizetype(-1) << qsizetype(2)
                                           << QStringLiteral("x") << std::optional<QString>();
        QTest::newRow("negative length") << hallo << qsizetype(3) << qsizetype(-1)
                                         << QStringLiteral("x") << std::optional<QString>();
        // Adding 2 to the largest qsizetype overflows, so a bounds check that sums location and
        // length could take this range for a valid one. Comparing the length with what is left
        // after the location avoids the sum.
        QTest::newRow("length that would overflow")
                << hallo << qsizetype(2) << std::numeric_limits<qsizetype>::max()
                << QStringLiteral("x") << std::optional<QString>();

        const QString grin = QStringLiteral("a😀b"); // the emoji is two UTF-16 units
        QTest::newRow("whole emoji replaced")
                << grin << qsizetype(1) << qsizetype(2) << QStringLiteral("x")
                << std::optional<QString>(QStringLiteral("axb"));
        // The units are a, high surrogate, low surrogate, b. A range of 0 to 2 would leave the low
        // surrogate behind alone.
        QTest::newRow("range ends inside an emoji")
                << grin << qsizetype(0) << qsizetype(2) << QStringLiteral("x")
                << std::optional<QString>();
        // Location 2 is the low surrogate; the end at 4 is the end of the text, so the start alone
        // causes the refusal.
        QTest::newRow("range starts inside an emoji")
                << grin << qsizetype(2) << qsizetype(2) << QStringLiteral("x")
                << std::optional<QString>();
        // Three emoji of 2 units and two joiners of 1 make 8 units. Cutting after the first 2
        // splits no surrogate pair, yet it breaks what the reader sees as one character, so a
        // check for surrogates is not enough.
        const QString family = QStringLiteral("👨\u200D👩\u200D👧 da");
        QTest::newRow("range ends inside a joined emoji sequence")
                << family << qsizetype(0) << qsizetype(2) << QStringLiteral("x")
                << std::optional<QString>();
        QTest::newRow("joined emoji sequence replaced whole")
                << family << qsizetype(0) << qsizetype(8) << QStringLiteral("Wir")
                << std::optional<QString>(QStringLiteral("Wir da"));
        // A flag is two regional indicators of 2 units each, and location 2 falls between them.
        QTest::newRow("range splits a flag") << QStringLiteral("🇩🇪") << qsizetype(2) << qsizetype(2)
                                             << QStringLiteral("x") << std::optional<QString>();
        // The accent is a combining mark of its own at index 4. Replacing the 4 units before it
        // would hang the accent on the new text.
        QTest::newRow("range splits a letter from its accent")
                << QStringLiteral("Cafe\u0301") << qsizetype(0) << qsizetype(4)
                << QStringLiteral("x") << std::optional<QString>();
    }

    void replacingText()
    {
        QFETCH(QString, value);
        QFETCH(qsizetype, location);
        QFETCH(qsizetype, length);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(TextInjector::replacingText(value, {location, length}, text), expected);
    }

    void accessibilityInsertion_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("takesAccessibility");
        QTest::newRow("ordinary application") << QStringLiteral("org.kde.kate") << true;
        // An unknown application is not held back: accessibility insertion is the default, and the
        // identifiers below are the exceptions.
        QTest::newRow("no identifier") << QString() << true;
        QTest::newRow("macOS Slack") << QStringLiteral("com.tinyspeck.slackmacgap") << false;
        QTest::newRow("Linux Slack") << QStringLiteral("Slack") << false;
        QTest::newRow("Linux Firefox") << QStringLiteral("firefox-esr") << false;
        QTest::newRow("VS Code desktop entry") << QStringLiteral("code") << false;
        QTest::newRow("terminal") << QStringLiteral("org.gnome.Terminal") << false;
        // The comparison heeds letter case: "Slack" is refused above, while "SLACK" counts as an
        // ordinary application.
        QTest::newRow("listed id in other letter case") << QStringLiteral("SLACK") << true;
    }

    void accessibilityInsertion()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, takesAccessibility);
        QCOMPARE(TextInjector::takesAccessibilityInsertion(identifier), takesAccessibility);
    }

    void terminals_data()
    {
        QTest::addColumn<QString>("identifier");
        // The role travels as an int, so the enum needs no metatype; the test casts it back.
        QTest::addColumn<int>("role"); // FocusedRole
        QTest::addColumn<bool>("terminal");
        // With this role the identifier alone has to decide.
        const int unknown = int(FocusedRole::unknown);
        QTest::newRow("listed") << QStringLiteral("kitty") << unknown << true;
        QTest::newRow("listed drop-down terminal") << QStringLiteral("yakuake") << unknown << true;
        QTest::newRow("st") << QStringLiteral("st-256color") << unknown << true;
        // No list holds this made-up identifier, so it has to be recognised by how its name reads.
        QTest::newRow("unlisted, reads like one")
                << QStringLiteral("com.example.NeoTerm") << unknown << true;
        QTest::newRow("rxvt build") << QStringLiteral("rxvt") << unknown << true;
        // Here the identifier gives no hint, and the reported role is enough for a yes.
        QTest::newRow("says so through accessibility")
                << QStringLiteral("org.example.Shell") << int(FocusedRole::terminal) << true;
        QTest::newRow("editor") << QStringLiteral("org.kde.kate") << int(FocusedRole::other)
                                << false;
        // Without an identifier and a role the answer is no, so such a field is not treated as a
        // terminal.
        QTest::newRow("nothing known") << QString() << unknown << false;
    }

    void terminals()
    {
        QFETCH(QString, identifier);
        QFETCH(int, role);
        QFETCH(bool, terminal);
        QCOMPARE(TextInjector::mayBeTerminal(identifier, FocusedRole(role)), terminal);
    }

    void typeableText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Grüße 👋") << false << QStringLiteral("Grüße 👋");
        // The escape and the bell go, but the printable rest of the sequence stays as
        // harmless-looking text: "[2Jrot".
        QTest::newRow("escape sequence loses its escape")
                << QStringLiteral("\x1b[2Jrot\x07") << false << QStringLiteral("[2Jrot");
        QTest::newRow("C1 control and delete")
                << QStringLiteral("a\u009bb\u007fc\u0000d") << false << QStringLiteral("abcd");
        // CR LF becomes one line feed, not two, and a lone CR becomes a line feed as well.
        QTest::newRow("tabs and line breaks stay")
                << QStringLiteral("eins\tzwei\r\ndrei\rvier\n") << false
                << QStringLiteral("eins\tzwei\ndrei\nvier\n");
        // A line break typed into a shell would run the line before it, so each break becomes one
        // space. CR LF counts as a single break here too, and the final one leaves a trailing
        // space.
        QTest::newRow("a terminal runs no line on its own")
                << QStringLiteral("ls\r\nrm -rf ~\n") << true << QStringLiteral("ls rm -rf ~ ");
        // U+2028 belongs to the separators and not to the control characters, so it stays even
        // where a terminal is the target.
        QTest::newRow("line separator is no control")
                << QStringLiteral("a\u2028b") << true << QStringLiteral("a\u2028b");
    }

    void typeableText()
    {
        QFETCH(QString, text);
        QFETCH(bool, terminal);
        QFETCH(QString, expected);
        QCOMPARE(TextInjector::typeableText(text, terminal), expected);
    }
};

QTEST_GUILESS_MAIN(TestTextInjector)
#include "TestTextInjector.moc"
