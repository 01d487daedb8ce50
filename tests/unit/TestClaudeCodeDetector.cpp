// Finding the Claude Code assistant below a terminal in a "ps -axo pid,ppid,comm" listing.

#include "core/desktop/ClaudeCodeDetector.h"

#include <QTest>

namespace {

const QString header = QStringLiteral("  PID  PPID COMMAND\n");

// A chain of processes below the terminal 100: each the child of the one before, the last one
// named `command`.
QString chain(int steps, const QString &command)
{
    QString listing = header + QStringLiteral("  100     1 kitty\n");
    int parent = 100;
    for (int step = 1; step <= steps; ++step) {
        const int pid = 1000 + step;
        listing += QStringLiteral("%1 %2 %3\n")
                           .arg(pid)
                           .arg(parent)
                           .arg(step == steps ? command : QStringLiteral("zsh"));
        parent = pid;
    }
    return listing;
}

} // namespace

class TestClaudeCodeDetector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<int>("terminal");
        QTest::addColumn<bool>("expected");

        QTest::newRow("empty listing") << QString() << 100 << false;
        QTest::newRow("header only") << header << 100 << false;
        QTest::newRow("absolute path three levels down") << header
                        + QStringLiteral("  100     1 kitty\n  200   100 login\n  300   200 zsh\n  "
                                         "400   300 /usr/local/bin/claude\n")
                                                         << 100 << true;
        QTest::newRow("capitals with a hyphen")
                << chain(2, QStringLiteral("CLAUDE-Code")) << 100 << true;
        QTest::newRow("more letters without a hyphen")
                << chain(2, QStringLiteral("claudette")) << 100 << false;
        QTest::newRow("below another terminal")
                << chain(3, QStringLiteral("claude")) << 999 << false;
        QTest::newRow("the candidate itself is not compared")
                << header + QStringLiteral("  100     1 claude\n") << 100 << false;
        QTest::newRow("32 steps up") << chain(32, QStringLiteral("claude")) << 100 << true;
        QTest::newRow("33 steps up") << chain(33, QStringLiteral("claude")) << 100 << false;
        QTest::newRow("a parent 0 ends the walk")
                << header + QStringLiteral("  100     0 kitty\n  200     0 claude\n") << 0 << false;
        QTest::newRow("malformed lines skipped, tabs split") << header
                        + QStringLiteral("  100     1 kitty\nabc 100 bash\n 150\n  "
                                         "200\t100\tbash\n 2x 200 x\n  300   200 claude\n")
                                                             << 100 << true;
        QTest::newRow("a command with spaces")
                << header + QStringLiteral("  100     1 kitty\n  200   100 /opt/my tools/claude\n")
                << 100 << true;
        QTest::newRow("a later line for the same pid wins")
                << header
                        + QStringLiteral(
                                "  100     1 kitty\n  200   100 claude\n  200     1 claude\n")
                << 100 << false;
        QTest::newRow("header line is never a process")
                << QStringLiteral("  200   100 claude\n") << 100 << false;
    }

    void parse()
    {
        QFETCH(QString, listing);
        QFETCH(int, terminal);
        QFETCH(bool, expected);
        QCOMPARE(ClaudeCodeDetector::parseHasClaudeDescendant(listing, terminal), expected);
    }

    void terminalList_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("isTerminal");
        QTest::newRow("macOS Terminal") << QStringLiteral("com.apple.Terminal") << true;
        QTest::newRow("kitty") << QStringLiteral("kitty") << true;
        QTest::newRow("GNOME Terminal") << QStringLiteral("org.gnome.Terminal") << true;
        QTest::newRow("Konsole") << QStringLiteral("org.kde.konsole") << true;
        QTest::newRow("xterm class") << QStringLiteral("XTerm") << true;
        QTest::newRow("other letter case") << QStringLiteral("com.apple.terminal") << false;
        QTest::newRow("an editor") << QStringLiteral("org.kde.kate") << false;
    }

    void terminalList()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, isTerminal);
        QCOMPARE(ClaudeCodeDetector::terminalBundleIDs().contains(identifier), isTerminal);
    }
};

QTEST_GUILESS_MAIN(TestClaudeCodeDetector)
#include "TestClaudeCodeDetector.moc"
