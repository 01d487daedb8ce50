/*
 * Checks how a log message becomes a line and that a capture receives such lines from any thread.
 * formatLine() is tested directly with a category and a message. The second case goes through
 * Log::info() and Log::warning() and compares what LogCapture collected.
 */
#include "LogCapture.h"
#include "support/Logging.h"

#include <QTest>
#include <QThread>

namespace {
Q_LOGGING_CATEGORY(lcAudio, "Vexlo.audio")
Q_LOGGING_CATEGORY(lcDiagnostics, "ZIVOZA-DIAG")
} // namespace

class TestLogging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatsLines_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("component") << QByteArray("Vexlo.audio") << QStringLiteral("Engine started")
                                   << QStringLiteral("[Vexlo.audio] Engine started");
        // The category "default" adds no prefix, so the sentence stands alone.
        QTest::newRow("plain sentence") << QByteArray("default") << QStringLiteral("Failed to save: disk full")
                                        << QStringLiteral("Failed to save: disk full");
        // A line break becomes a space, which keeps one message on one line.
        QTest::newRow("newline folded") << QByteArray("Vexlo") << QStringLiteral("a\nb")
                                        << QStringLiteral("[Vexlo] a b");
        // Qt's own categories are put before a colon and get no square brackets.
        QTest::newRow("qt internals") << QByteArray("qt.network.ssl") << QStringLiteral("x")
                                      << QStringLiteral("qt.network.ssl: x");
    }

    void formatsLines()
    {
        QFETCH(QByteArray, category);
        QFETCH(QString, message);
        QFETCH(QString, line);
        QCOMPARE(Log::formatLine(category.constData(), message), line);
    }

    void capturesLinesVerbatimFromAnyThread()
    {
        // Created before the first message, since it has to be in place to collect the lines
        // compared below.
        LogCapture capture;
        Log::info(lcAudio, QStringLiteral("Using input device \"Mic\" (uid)"));
        Log::warning(lcDiagnostics, QStringLiteral("{\"a\":1}"));
        Log::info(QStringLiteral("Plain sentence: error"));
        QThread *thread = QThread::create([] { Log::info(lcAudio, QStringLiteral("from the tap")); });
        thread->start();
        // Waiting for the thread fixes the order: its line is certain to be there, and to be last,
        // when the lines are compared.
        thread->wait();
        delete thread;
        QCOMPARE(capture.lines(),
                 QStringList({QStringLiteral("[Vexlo.audio] Using input device \"Mic\" (uid)"),
                              QStringLiteral("[ZIVOZA-DIAG] {\"a\":1}"), QStringLiteral("Plain sentence: error"),
                              QStringLiteral("[Vexlo.audio] from the tap")}));
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "TestLogging.moc"
