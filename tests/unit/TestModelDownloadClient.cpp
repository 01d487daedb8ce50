/*
 * Runs model downloads against an HTTP server in the same process and checks what ends up on disk,
 * which errors come back and what the progress callback was told. A typical test queues one or
 * more responses, waits for the download through awaitTask, then inspects the outcome, the target
 * file and the requests the server saw. The server is shared by the whole run and cleared before
 * each test, while every test gets a fresh temporary folder. The later tests cover the Whisper
 * client, which builds an address from a base and a file name, and the clean-up of partial files
 * from earlier runs.
 */
#include "AwaitTask.h"
#include "FileBytes.h"
#include "LoopbackHttpServer.h"
#include "core/net/ModelDownloadClient.h"
#include "core/net/ModelDownloadError.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes a body whose pattern repeats every 251 bytes. That period does not divide the 16 KiB piece
// size (16384 leaves a remainder of 69), so neighbouring pieces start at different points of the
// pattern and a lost or swapped piece shows up in the comparison. With seed 'a' (97), byte 1 is
// 104 and byte 36 is 98, because 36 * 7 = 252 wraps to 1.
QByteArray modelBytes(int size, char seed)
{
    // The bytes start uninitialized, so the loop has to write every index before the array is
    // read.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int index = 0; index < size; ++index)
        bytes[index] = char(seed + index * 7 % 251);
    return bytes;
}

// A body in pieces of 16 KiB, 40 ms apart: long enough for a few progress reports.
LoopbackHttpServer::Response slowBody(const QByteArray &body)
{
    return LoopbackHttpServer::Response::inPieces(body, 16 * 1024, 40);
}

// One progress callback together with what can't be recovered after the download: when it came,
// and what the target file held at that moment.
struct Report
{
    ModelDownloadProgress progress;
    // Milliseconds since just before the download was started, not since the first byte.
    qint64 atMs;
    QByteArray targetAtThatTime;
};

} // namespace

class TestModelDownloadClient : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. Responses have to be queued before the download is awaited, since
    // awaitTask comes back when the task is done.
    LoopbackHttpServer m_server;
    // Replaced in init(). Assigning the new folder destroys the previous QTemporaryDir, which
    // removes the files of the test before.
    std::unique_ptr<QTemporaryDir> m_folder;

    // The "models" folder does not exist in a fresh test. Tests that need an old file create it
    // first; the others leave that to the download.
    QString target() const { return m_folder->filePath(QStringLiteral("models/ggml-base.bin")); }
    // Lists partial files next to the target. Hidden files are included, so a partial cannot
    // escape the check by its name. A missing folder gives an empty list.
    QStringList leftovers() const
    {
        return QDir(m_folder->filePath(QStringLiteral("models")))
                .entryList(QDir::Files | QDir::Hidden)
                .filter(QStringLiteral(".partial"));
    }

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions, so no test has to ask
    // whether the server is listening.
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        // Drops what the last test queued and recorded. Tests read the first request and expect a
        // connection count of 0, so nothing may carry over.
        m_server.clear();
        m_folder = std::make_unique<QTemporaryDir>();
    }

    void streamsTheBodyAndReplacesTheTargetAtTheEnd()
    {
        QVERIFY(QDir().mkpath(QFileInfo(target()).absolutePath()));
        QVERIFY(FileBytes::write(target(), "old model"));
        // 204923 bytes make 13 pieces with 12 pauses of 40 ms, about 480 ms. The odd 123 bytes
        // leave a last piece that is shorter than the rest.
        const QByteArray body = modelBytes(200 * 1024 + 123, 'a');
        m_server.enqueue(slowBody(body));

        QList<Report> reports;
        QElapsedTimer clock;
        clock.start();
        const auto outcome = awaitTask(ModelDownloadClient::download(
                m_server.url(QStringLiteral("/resolve/main/ggml-base.bin")), target(),
                [&](const ModelDownloadProgress &progress) {
                    // Reading the target from inside the callback proves that the new data is
                    // still elsewhere while the transfer runs. A check after the download could
                    // not tell this apart from writing over the old file directly.
                    reports.append({progress, clock.elapsed(), FileBytes::read(target())});
                }));

        QVERIFY(outcome.succeeded());
        // On success the task's value is the path of the finished file.
        QCOMPARE(*outcome.value, target());
        QCOMPARE(FileBytes::read(target()), body);
        QVERIFY(leftovers().isEmpty());
        QCOMPARE(m_server.requests().constFirst().method, QByteArray("GET"));
        QCOMPARE(m_server.requests().constFirst().path, QByteArray("/resolve/main/ggml-base.bin"));

        // About 13 pieces over half a second: reports come, at most five a second, each a true
        // fraction of the announced length, while the old file is still in place.
        QVERIFY(!reports.isEmpty());
        for (qsizetype index = 0; index < reports.size(); ++index) {
            const ModelDownloadProgress &progress = reports[index].progress;
            QCOMPARE(progress.filename, QStringLiteral("ggml-base.bin"));
            QVERIFY(progress.progress);
            // Both ends are excluded: no report before the first byte, and none for the finished
            // body. Completion is told by the task itself.
            QVERIFY(*progress.progress > 0 && *progress.progress < 1);
            // Ties the two numbers of a report together, with one MB counted as 1048576 bytes. For
            // example 65536 received bytes are 0.0625 MB, and 65536 / 204923 gives a fraction of
            // about 0.32.
            QCOMPARE(*progress.progress, progress.receivedMB * 1048576.0 / body.size());
            QCOMPARE(reports[index].targetAtThatTime, QByteArray("old model"));
            // The first report also has to wait out the 200 ms interval, counted from the start of
            // the download.
            QVERIFY(reports[index].atMs >= 200);
            if (index > 0) {
                // The interval is 200 ms. The 5 ms of slack are there because the clock is read in
                // the callback and cut to whole milliseconds.
                QVERIFY(reports[index].atMs - reports[index - 1].atMs >= 195);
                QVERIFY(*progress.progress > *reports[index - 1].progress.progress);
            }
        }
    }

    // Without an announced length there is no total to divide by, so the fraction has to be absent
    // rather than 0, while the received amount is still reported. The 150 KiB go out in 10 pieces
    // over about 360 ms, which leaves time for a report after the first 200 ms.
    void aBodyWithoutLengthReportsNoFraction()
    {
        const QByteArray body = modelBytes(150 * 1024, 'b');
        LoopbackHttpServer::Response response = slowBody(body);
        response.omitContentLength = true;
        m_server.enqueue(response);

        QList<ModelDownloadProgress> reports;
        const auto outcome = awaitTask(ModelDownloadClient::download(
                m_server.url(QStringLiteral("/ggml-base.bin")), target(),
                [&](const ModelDownloadProgress &progress) { reports.append(progress); }));

        QVERIFY(outcome.succeeded());
        QCOMPARE(FileBytes::read(target()), body);
        QVERIFY(!reports.isEmpty());
        for (const ModelDownloadProgress &progress : reports) {
            QVERIFY(!progress.progress);
            QVERIFY(progress.receivedMB > 0);
        }
    }

    // A small body that arrives at once is written in one piece, without any report.
    void aQuickSmallTransferSendsNoReport()
    {
        const QByteArray body = modelBytes(40 * 1024, 'c');
        m_server.enqueue(LoopbackHttpServer::Response::text(body));
        int reports = 0;
        const auto outcome = awaitTask(ModelDownloadClient::download(
                m_server.url(QStringLiteral("/ggml-tiny.bin")), target(),
                [&](const ModelDownloadProgress &) { ++reports; }));
        QVERIFY(outcome.succeeded());
        QCOMPARE(FileBytes::read(target()), body);
        QCOMPARE(reports, 0);
    }

    // Each row pairs a response with the error case it must lead to, stored as an int so that -1
    // can stand for "any case".
    void failuresKeepTheOldFileAndLeaveNoPartial_data()
    {
        QTest::addColumn<LoopbackHttpServer::Response>("response");
        QTest::addColumn<int>("errorCase");

        QTest::newRow("404") << LoopbackHttpServer::Response::text("Entry not found", 404)
                             << int(ModelDownloadError::Case::httpStatus);
        QTest::newRow("500") << LoopbackHttpServer::Response::text("oops", 500)
                             << int(ModelDownloadError::Case::httpStatus);

        // The connection ends after half of the announced bytes.
        LoopbackHttpServer::Response shortBody = slowBody(modelBytes(96 * 1024, 'd'));
        shortBody.announcedLength = 192 * 1024;
        QTest::newRow("short body") << shortBody << int(ModelDownloadError::Case::incompleteBody);

        QTest::newRow("empty body") << LoopbackHttpServer::Response::text("")
                                    << int(ModelDownloadError::Case::emptyBody);

        LoopbackHttpServer::Response dropped;
        dropped.dropConnection = true;
        // How a dropped connection is classified is left open; it still has to arrive as a
        // ModelDownloadError.
        QTest::newRow("dropped connection") << dropped << -1;
    }

    void failuresKeepTheOldFileAndLeaveNoPartial()
    {
        QFETCH(LoopbackHttpServer::Response, response);
        QFETCH(int, errorCase);
        QVERIFY(QDir().mkpath(QFileInfo(target()).absolutePath()));
        QVERIFY(FileBytes::write(target(), "old model"));
        m_server.enqueue(response);
        m_server.enqueue(response); // in case the network layer retries once

        const auto outcome = awaitTask(ModelDownloadClient::download(
                m_server.url(QStringLiteral("/ggml-base.bin")), target()));

        // Empty when the download succeeded or ended with an error of another type, so the next
        // check covers both.
        const std::optional<ModelDownloadError> error = outcome.errorAs<ModelDownloadError>();
        QVERIFY(error);
        if (errorCase >= 0)
            QCOMPARE(int(error->errorCase()), errorCase);
        // Status errors also carry the server's code, and their text for the user is built from
        // it, as in "HTTP 404".
        if (errorCase == int(ModelDownloadError::Case::httpStatus)) {
            QCOMPARE(error->status(), response.status);
            QCOMPARE(error->userText(), QStringLiteral("HTTP %1").arg(response.status));
        }
        QCOMPARE(FileBytes::read(target()), QByteArray("old model"));
        QVERIFY(leftovers().isEmpty());
    }

    void aStatusErrorCreatesNoPartialFile()
    {
        m_server.enqueue(LoopbackHttpServer::Response::text("Entry not found", 404));
        const auto outcome = awaitTask(
                ModelDownloadClient::download(m_server.url(QStringLiteral("/x.bin")), target()));
        // The left side is an optional. A download that succeeded or failed differently gives an
        // empty one, which compares unequal instead of crashing the test.
        QCOMPARE(outcome.errorAs<ModelDownloadError>(), ModelDownloadError::httpStatus(404));
        // Only the folder was made; no file of any kind was opened in it.
        QVERIFY(QDir(QFileInfo(target()).absolutePath()).isEmpty());
    }

    void cancellingStopsTheTransferAndKeepsTheOldFile()
    {
        QVERIFY(QDir().mkpath(QFileInfo(target()).absolutePath()));
        QVERIFY(FileBytes::write(target(), "old model"));
        m_server.enqueue(slowBody(modelBytes(400 * 1024, 'e')));
        // Cancelled after it was handed to the download, so whatever the download holds must
        // notice a later cancel() on this object.
        CancellationToken cancellation;
        QStringList partialsDuringTransfer;

        const auto outcome = awaitTask(ModelDownloadClient::download(
                m_server.url(QStringLiteral("/ggml-base.bin")), target(),
                [&](const ModelDownloadProgress &) {
                    // The list has to be taken before cancel(), because cancelling makes the
                    // download remove its partial file. A further report after the cancel would
                    // overwrite the list with what is left by then.
                    partialsDuringTransfer = leftovers();
                    cancellation.cancel();
                },
                cancellation));

        // Cancelling has its own error type, so callers can tell it apart from a failed download.
        QVERIFY(outcome.errorAs<CancellationError>());
        QVERIFY(outcome.seconds < 2); // long before the 0.4 MiB had arrived (about 1 s)
        // The partial file had the documented name, and it is gone.
        QCOMPARE(partialsDuringTransfer.size(), 1);
        // The name is the target's file name, a UUID in upper-case hex digits and ".partial". Both
        // ends of the pattern are anchored, so extra characters before or after fail.
        // stalePartialsAreRemoved plants names of the same shape, so a change to the format
        // affects both tests.
        QVERIFY(QRegularExpression(
                        QStringLiteral("^ggml-base\\.bin\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                       "[0-9A-F]{4}-[0-9A-F]{12}\\.partial$"))
                        .match(partialsDuringTransfer.constFirst())
                        .hasMatch());
        QVERIFY(leftovers().isEmpty());
        QCOMPARE(FileBytes::read(target()), QByteArray("old model"));
    }

    void aCancelledTokenSendsNoRequest()
    {
        CancellationToken cancellation;
        // Cancelled before the call, so the download has to look at the token before it opens a
        // connection. No response is queued, and the empty callback shows that progress reports
        // are optional.
        cancellation.cancel();
        const auto outcome = awaitTask(ModelDownloadClient::download(
                m_server.url(QStringLiteral("/ggml-base.bin")), target(), {}, cancellation));
        QVERIFY(outcome.errorAs<CancellationError>());
        QCOMPARE(m_server.connectionCount(), 0);
    }

    void anUncreatableFileIsReported()
    {
        // The "folder" is a regular file, so nothing can be created below it.
        const QString blocker = m_folder->filePath(QStringLiteral("blocker"));
        QVERIFY(FileBytes::write(blocker, "x"));
        // A good response is ready, so the path is the one thing that can go wrong here.
        m_server.enqueue(LoopbackHttpServer::Response::text("model"));
        const auto outcome = awaitTask(ModelDownloadClient::download(
                m_server.url(QStringLiteral("/ggml-base.bin")), blocker + "/models/ggml-base.bin"));
        QVERIFY(outcome.errorAs<ModelDownloadError>());
        QCOMPARE(outcome.errorAs<ModelDownloadError>()->errorCase(),
                 ModelDownloadError::Case::fileCreate);
    }

    // Two calls for the same target must give different paths, otherwise parallel downloads would
    // write into one file. Both begin with the target's full path, which puts them in the target's
    // folder, where leftovers() looks.
    void twoDownloadsOfOneFileUseTwoPartials()
    {
        const QString first = ModelDownloadClient::partialPathFor(target());
        const QString second = ModelDownloadClient::partialPathFor(target());
        QVERIFY(first != second);
        QVERIFY(first.startsWith(target() + QLatin1Char('.')));
    }

    void whisperModelAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("url");
        // The base comes from the client but the expected address is spelled out, so changing the
        // default base fails this row.
        QTest::newRow("default") << WhisperCLIModelDownloadClient::defaultBaseUrl().toString()
                                 << "ggml-base.bin"
                                 << "https://huggingface.co/ggerganov/whisper.cpp/resolve/main/"
                                    "ggml-base.bin";
        // Plain relative resolution would replace the last segment of a base without a closing
        // slash and give "/resolve/ggml-small.bin". The client has to keep "main".
        QTest::newRow("base without slash") << "http://127.0.0.1:8080/resolve/main"
                                            << "ggml-small.bin"
                                            << "http://127.0.0.1:8080/resolve/main/ggml-small.bin";
        QTest::newRow("empty name") << "https://example.org/resolve/main/"
                                    << ""
                                    << "";
        QTest::newRow("not http") << "ftp://example.org/resolve/main/"
                                  << "ggml-base.bin"
                                  << "";
        QTest::newRow("no base") << ""
                                 << "ggml-base.bin"
                                 << "";
    }

    void whisperModelAddresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, filename);
        QFETCH(QString, url);
        const WhisperCLIModelDownloadClient client{QUrl(base)};
        const std::optional<QUrl> address = client.modelUrl(filename);
        // An absent address is turned into an empty string so that one column can describe both
        // outcomes.
        QCOMPARE(address ? address->toString() : QString(), url);
        if (url.isEmpty()) {
            // Where no address can be built, the download itself must end with invalidURL, not
            // just modelUrl().
            const auto outcome = awaitTask(client.download(filename, target(), {}, {}));
            QCOMPARE(outcome.errorAs<ModelDownloadError>(), ModelDownloadError::invalidURL());
        }
    }

    void whisperClientFetchesBelowItsBase()
    {
        m_server.enqueue(LoopbackHttpServer::Response::text("ggml"));
        const WhisperCLIModelDownloadClient client(m_server.url(QStringLiteral("/resolve/main/")));
        const auto outcome =
                awaitTask(client.download(QStringLiteral("ggml-tiny.bin"), target(), {}, {}));
        QVERIFY(outcome.succeeded());
        QCOMPARE(m_server.requests().constFirst().path, QByteArray("/resolve/main/ggml-tiny.bin"));
        QCOMPARE(FileBytes::read(target()), QByteArray("ggml"));
    }

    // What a crash left behind is removed at start; a download under way is not touched.
    void stalePartialsAreRemoved()
    {
        QTemporaryDir folder;
        const QString uuid = QStringLiteral("0F8E1D2C-3B4A-4958-A7B6-C5D4E3F2A1B0");
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        // Creates a one-byte file, with its folders, and sets its modification time. The result is
        // false as soon as one step fails, so a half-prepared file stops the test.
        const auto plant = [&](const QString &name, const QDateTime &modified) {
            const QString path = folder.filePath(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            // The flush has to come before the time is set. Data still in the buffer would be
            // written on close, and that write would move the modification time back to now.
            return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.flush()
                    && file.setFileTime(modified, QFileDevice::FileModificationTime);
        };
        // The second name lies in a subfolder, so the search has to go below the given folder.
        const QStringList stale = {QStringLiteral("ggml-base.bin.") + uuid + ".partial",
                                   QStringLiteral("parakeet/model.bin.") + uuid + ".partial"};
        // Each name is kept for a different reason: the first is recent, the second has no UUID,
        // the third is a finished model.
        const QStringList kept = {QStringLiteral("ggml-small.bin.") + uuid + ".partial",
                                  QStringLiteral("notes.partial"), QStringLiteral("ggml-base.bin")};
        for (const QString &name : stale)
            QVERIFY(plant(name, old));
        QVERIFY(plant(kept.at(0), QDateTime::currentDateTime())); // a download under way
        QVERIFY(plant(kept.at(1), old));
        QVERIFY(plant(kept.at(2), old));
        // A link named like a partial is not followed to what it points at.
        QTemporaryDir elsewhere;
        // Hides the member function target() for the rest of this test.
        const QString target = elsewhere.filePath(QStringLiteral("keep.bin.") + uuid + ".partial");
        QVERIFY(FileBytes::write(target, "x"));
        QVERIFY(QFile::link(target,
                            folder.filePath(QStringLiteral("link.bin.") + uuid + ".partial")));

        // The result is the number of removed files: the two stale ones. The link does not count.
        QCOMPARE(ModelDownloadClient::removeStalePartials(folder.path()), 2);
        for (const QString &name : stale)
            QVERIFY2(!QFile::exists(folder.filePath(name)), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFile::exists(folder.filePath(name)), qPrintable(name));
        QVERIFY(QFile::exists(target));
    }
};

QTEST_GUILESS_MAIN(TestModelDownloadClient)
#include "TestModelDownloadClient.moc"
