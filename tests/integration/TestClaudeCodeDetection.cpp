// The Claude Code detector against a real process tree below a real terminal-like window.

#include "TestWindow.h"

#include "core/desktop/ClaudeCodeDetector.h"
#include "platform/x11/WorkspaceActiveApplication.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestClaudeCodeDetection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTheAssistantBelowTheTerminal()
    {
        // window (the terminal) -> sh (login shell) -> sh (shell) -> claude
        QTemporaryDir bin;
        const QString claude = bin.filePath(QStringLiteral("claude"));
        QVERIFY(QFile::link(QStringLiteral("/bin/sleep"), claude));
        TestWindow terminal;
        TestWindow::Options options;
        options.wmClass = QStringLiteral("kitty,kitty");
        options.childCommand =
                QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("/bin/sh -c '%1 60; true'; true").arg(claude)};
        QVERIFY(terminal.start(options));
        QTest::qWait(300); // the innermost process is running by now

        const WorkspaceActiveApplication activeApp;
        QCOMPARE(activeApp.current().bundleIdentifier,
                 std::optional<QString>(QStringLiteral("kitty")));
        QElapsedTimer sinceAnswer;
        QVERIFY(ClaudeCodeDetector::isClaudeCodeActive(activeApp));
        sinceAnswer.start();
        terminal.stop();

        // The answer is kept for 5 seconds, whatever comes to the front meanwhile.
        TestWindow editor;
        QVERIFY(editor.start());
        QVERIFY(ClaudeCodeDetector::isClaudeCodeActive(activeApp));
        QVERIFY(sinceAnswer.elapsed() < 4500);
        QTest::qWait(int(qMax<qint64>(0, 5200 - sinceAnswer.elapsed())));
        QVERIFY(!ClaudeCodeDetector::isClaudeCodeActive(activeApp));
    }
};

QTEST_GUILESS_MAIN(TestClaudeCodeDetection)
#include "TestClaudeCodeDetection.moc"
