/*
 * Runs real shell children through ProcessRunner and checks what comes back: the exit status, both
 * streams as text, the time taken, and the kind of error after a timeout, a cancellation or a
 * failed start. Most cases go through runScript(), which hands a script to "sh -c"; awaitTask()
 * waits for the task and gives an outcome with a value or an error and the elapsed seconds. The
 * time bounds rest on a grace of 0.3 s between SIGTERM and SIGKILL, plus slack for a busy machine.
 * Where a helper process matters, the script writes its pid to a file so that the test can look
 * for it after the run.
 */
#include "AwaitTask.h"
#include "core/stt/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <signal.h>

namespace {

const QString shell = QStringLiteral("/bin/sh");

// The script travels as one argument, so only the child shell interprets it. Without a token of
// its own, a run gets a fresh one that nobody cancels.
auto runScript(const QString &script, double timeoutSeconds,
               CancellationToken token = CancellationToken())
{
    return awaitTask(
            ProcessRunner::run(shell, {QStringLiteral("-c"), script}, timeoutSeconds, token));
}

// Signal 0 delivers nothing and only tests whether the process can be signalled. The check for a
// positive pid matters because kill() takes 0 and negative numbers as process groups. An ended
// process that has not been reaped still counts as alive.
bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// The script writes the file in its own time, so this waits up to 100 times 20 ms, about two
// seconds, for it to appear. Gives 0 if it cannot be opened, which processAlive() treats as not
// running.
qint64 readPid(const QString &path)
{
    QFile file(path);
    for (int attempt = 0; attempt < 100 && !file.exists(); ++attempt)
        QTest::qWait(20);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

} // namespace

class TestProcessRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnsStatusAndBothStreams()
    {
        const auto outcome =
                runScript(QStringLiteral("printf 'out\\nput'; printf 'err' >&2; exit 3"), 10);
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->exitCode, 3);
        QCOMPARE(outcome.value->standardOutput, QStringLiteral("out\nput"));
        QCOMPARE(outcome.value->standardError, QStringLiteral("err"));

        // A child ended by a signal has a non-zero status, the signal's number.
        const auto killed = runScript(QStringLiteral("kill -KILL $$"), 10);
        // A death by signal still counts as a finished run with a value, not as an error.
        QVERIFY(killed.succeeded());
        QCOMPARE(killed.value->exitCode, int(SIGKILL));
    }

    void passesArgumentsUnchangedWithoutAShell()
    {
        // Each of these would be altered by a shell that parsed it: split at the space, expanded,
        // cut at the semicolon, stripped of quotes, dropped when empty, or matched against file
        // names.
        const QStringList arguments{QStringLiteral("two words"),
                                    QStringLiteral("$HOME"),
                                    QStringLiteral("a;b"),
                                    QStringLiteral("\"quoted\""),
                                    QString(),
                                    QStringLiteral("*")};
        // The "sh" after the script fills $0, so the arguments start at $1 and "$@" passes them on
        // one by one. printf repeats its format for each, giving two words|$HOME|a;b|"quoted"||*|
        // with the empty argument between two bars.
        const auto outcome = awaitTask(ProcessRunner::run(
                shell,
                QStringList{QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\""),
                            QStringLiteral("sh")}
                        + arguments,
                10));
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->standardOutput, arguments.join(QLatin1Char('|')) + QLatin1Char('|'));
    }

    void childInheritsStandardInput()
    {
        // On Linux this link names whatever is open as standard input. Equal targets show that the
        // child got ours and not a pipe or another file.
        const QString ours = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/0"));
        const auto outcome = runScript(QStringLiteral("readlink /proc/self/fd/0"), 10);
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->standardOutput.trimmed(), ours);
    }

    void givenStandardInputReachesTheChild()
    {
        ProcessRunOptions options;
        // 300000 bytes plus the 7 of the closing text make 300007. That is more than a Linux pipe
        // holds by default, so the runner has to keep feeding while the child reads. wc consumes
        // everything, which leaves tail nothing to print, hence the single line expected below.
        options.standardInput = QByteArray(300000, 'x') + "\n-ende\n";
        const auto read = awaitTask(ProcessRunner::run(
                shell, {QStringLiteral("-c"), QStringLiteral("wc -c; tail -n 1")}, 30,
                CancellationToken(), options));
        QVERIFY(read.succeeded());
        QCOMPARE(read.value->standardOutput, QStringLiteral("300007\n"));

        // A child that never reads it still ends normally, and so do we.
        const auto unread = awaitTask(
                ProcessRunner::run(shell, {QStringLiteral("-c"), QStringLiteral("exit 4")}, 30,
                                   CancellationToken(), options));
        // Writing to a pipe whose reader is gone raises SIGPIPE, which by default would end the
        // test process itself.
        QVERIFY(unread.succeeded());
        QCOMPARE(unread.value->exitCode, 4);
    }

    void privateFilesAreForTheOwnerOnly()
    {
        QTemporaryDir directory;
        // The path arrives as $0. The script prints the umask it inherited, creates the file and
        // prints its mode: 0666 without the bits of 0077 leaves 600.
        const QString script = QStringLiteral("umask; : > \"$0\"; stat -c %a \"$0\"");
        ProcessRunOptions options;
        options.privateFiles = true;
        const auto outcome = awaitTask(ProcessRunner::run(
                shell, {QStringLiteral("-c"), script, directory.filePath(QStringLiteral("a"))}, 10,
                CancellationToken(), options));
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->standardOutput, QStringLiteral("0077\n600\n"));
    }

    void collectsOutputLargerThanAPipe()
    {
        // The script fills standard output first and standard error second, each beyond a pipe's
        // capacity. A runner that read one stream to its end before touching the other would hang:
        // the child would block on the full error pipe while output stayed open.
        const auto outcome = runScript(QStringLiteral("head -c 1000000 /dev/zero | tr '\\0' a; "
                                                      "head -c 300000 /dev/zero | tr '\\0' b >&2"),
                                       30);
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->standardOutput, QString(1000000, QLatin1Char('a')));
        QCOMPARE(outcome.value->standardError, QString(300000, QLatin1Char('b')));
    }

    void invalidUtf8GivesEmptyText()
    {
        // Octal 377 is the byte 0xFF, which never occurs in UTF-8. The whole stream then becomes
        // empty text, so the valid "ok" before it is lost too, while the other stream is decoded
        // on its own.
        const auto outcome = runScript(QStringLiteral("printf 'ok\\377'; printf 'fine' >&2"), 10);
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->standardOutput, QString());
        QCOMPARE(outcome.value->standardError, QStringLiteral("fine"));
    }

    void endsAChildThatOutlivesTheLimit_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<double>("limit");
        // The earliest moment the run may end: the limit alone if SIGTERM suffices, or 0.5 + 0.3 =
        // 0.8 s if the grace has to pass first.
        QTest::addColumn<double>("minimumSeconds");

        // Ends on SIGTERM at once: the run still reports the timeout, not a result.
        QTest::newRow("exits on SIGTERM") << QStringLiteral("sleep 30") << 0.5 << 0.5;
        // Ignores SIGTERM: SIGKILL follows after the 0.3 s grace.
        QTest::newRow("ignores SIGTERM")
                << QStringLiteral("trap '' TERM; sleep 30 & wait; sleep 30") << 0.5 << 0.8;
        // A limit of zero means that the time is up at once, not that there is no limit.
        QTest::newRow("zero limit") << QStringLiteral("sleep 30") << 0.0 << 0.0;
    }

    void endsAChildThatOutlivesTheLimit()
    {
        QFETCH(QString, script);
        QFETCH(double, limit);
        QFETCH(double, minimumSeconds);

        // The thread stays free while the child runs.
        int ticks = 0;
        QTimer ticker;
        // The timer fires only while this thread's event loop turns. In half a second it could
        // tick about ten times; five are asked for below, and the row with no waiting time is
        // exempt.
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(50);

        // The output printed before the limit must not turn the run into a success; the outcome is
        // an error all the same.
        const auto outcome = runScript(QStringLiteral("printf partial; ") + script, limit);
        QVERIFY(outcome.errorAs<ProcessRunnerError>());
        QCOMPARE(outcome.errorAs<ProcessRunnerError>()->userText(),
                 QStringLiteral("Prozess-Timeout"));
        QVERIFY2(outcome.seconds >= minimumSeconds - 0.05,
                 qPrintable(QString::number(outcome.seconds)));
        // Within the limit plus the grace, with room for a busy machine.
        QVERIFY2(outcome.seconds < limit + 0.3 + 0.7, qPrintable(QString::number(outcome.seconds)));
        if (limit >= 0.5)
            QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void grandchildHoldingThePipesDoesNotDelayTheRun()
    {
        // A helper inherits the child's output pipes, so they reach no end of file while it lives.
        // The run therefore has to finish on the child's own exit; waiting for the pipes would
        // take the helper's full 30 seconds.
        QTemporaryDir directory;
        const QString pidFile = directory.filePath(QStringLiteral("helper.pid"));

        // The child leaves a helper behind that keeps both pipes open and exits at once.
        const auto finished =
                runScript(QStringLiteral("sleep 30 & echo $! > '%1'; echo done").arg(pidFile), 10);
        QVERIFY(finished.succeeded());
        QCOMPARE(finished.value->standardOutput, QStringLiteral("done\n"));
        QVERIFY2(finished.seconds < 2, qPrintable(QString::number(finished.seconds)));
        const qint64 helper = readPid(pidFile);
        // After a normal finish the helper is left running, so the test has to end it itself.
        QVERIFY(processAlive(helper));
        ::kill(pid_t(helper), SIGKILL);
        // Removed so that readPid() below waits for the second script's file and does not pick up
        // the old pid.
        QFile::remove(pidFile);

        // The child outlives the limit and its helper ignores SIGTERM: both are ended on time.
        const auto timedOut = runScript(
                QStringLiteral("(trap '' TERM; sleep 30) & echo $! > '%1'; sleep 30").arg(pidFile),
                0.5);
        QVERIFY(timedOut.errorAs<ProcessRunnerError>());
        QVERIFY2(timedOut.seconds < 0.5 + 0.3 + 0.7, qPrintable(QString::number(timedOut.seconds)));
        const qint64 stubborn = readPid(pidFile);
        QVERIFY(stubborn > 0);
        // Checked repeatedly because a killed process still answers signal 0 until its new parent
        // has reaped it.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(stubborn), 2000);
    }

    void cancellationStopsTheChild()
    {
        CancellationToken token;
        // The lambda cancels its own copy of the token, so this case depends on copies sharing one
        // state.
        QTimer::singleShot(200, [token]() mutable { token.cancel(); });
        const auto outcome = runScript(QStringLiteral("sleep 30"), 20, token);
        QVERIFY(outcome.errorAs<CancellationError>());
        QVERIFY2(outcome.seconds < 2, qPrintable(QString::number(outcome.seconds)));
    }

    void cancellationWinsOverTheTimeLimit()
    {
        // Both reasons to stop hold from the start, a cancelled token and a limit of zero; the
        // cancellation is the one reported.
        CancellationToken token;
        token.cancel();
        const auto outcome = runScript(QStringLiteral("sleep 30"), 0, token);
        QVERIFY(outcome.errorAs<CancellationError>());
    }

    void programThatCannotStartGivesLaunchError_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/whisper-cli");
        // A bare name is not looked up in PATH.
        QTest::newRow("bare name") << QStringLiteral("sh");
        // This folder's path serves only as a marker; the test body replaces it with a file it
        // creates itself.
        QTest::newRow("not executable") << QStringLiteral(VEXLO_FIXTURES_DIR);
    }

    void programThatCannotStartGivesLaunchError()
    {
        QFETCH(QString, program);
        QTemporaryDir directory;
        QString path = program;
        if (program == QStringLiteral(VEXLO_FIXTURES_DIR)) {
            path = directory.filePath(QStringLiteral("plain-file"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The script is valid, and QFile creates files without execute permission, so the
            // missing permission is the one thing that stops the start.
            file.write("#!/bin/sh\necho hi\n");
        }
        const QString previous = QDir::currentPath();
        // Runs from an empty folder so that a relative "sh" cannot happen to match a file there.
        // The old folder is restored before the checks, since a failing one returns early and
        // later tests would inherit the change.
        QDir::setCurrent(directory.path());
        const auto outcome = awaitTask(ProcessRunner::run(path, {}, 10));
        QDir::setCurrent(previous);
        const auto error = outcome.errorAs<ProcessLaunchError>();
        QVERIFY(error);
        QVERIFY(!error->userText().isEmpty());
        QVERIFY2(outcome.seconds < 2, qPrintable(QString::number(outcome.seconds)));
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "TestProcessRunner.moc"
