/*
 * Tests how the model store picks, repairs and downloads whisper models, against a local HTTP
 * server and temporary folders. Fixture joins settings, a resolver, a download client and the
 * store, and records the download state at each change signal. A test queues a server response,
 * calls the store, and lets the QTRY macros run the event loop until the state or the files
 * settle. The results are then read from three sides: the stored model path, the readiness shown
 * to the user, and the files on disk. Responses must be queued before the download that is to
 * receive them.
 */
#include "FileBytes.h"
#include "LoopbackHttpServer.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "core/stt/WhisperCLIModelStore.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using State = WhisperCLIModelStore::DownloadState;
// The "MB" in the progress texts counts these units, not millions of bytes.
constexpr qint64 mebibyte = 1048576;

const QString modelPathKey = QStringLiteral("model_path");

// The fill letter makes bodies distinguishable, so a test can tell which download produced a file.
QByteArray bytesOf(qint64 size, char fill)
{
    return QByteArray(size, fill);
}

// A body whose first piece arrives at once and whose rest waits long enough to be abandoned.
LoopbackHttpServer::Response heldBody(qint64 firstPiece, qint64 total, bool announceLength)
{
    // The piece size equals the amount to be seen, so progress stands still at exactly firstPiece
    // while the next piece is held back.
    LoopbackHttpServer::Response response =
            LoopbackHttpServer::Response::inPieces(bytesOf(total, 'm'), int(firstPiece), 5000);
    // Without a Content-Length the client cannot know the total, and the store then reports an
    // amount but no fraction.
    response.omitContentLength = !announceLength;
    return response;
}

// Small pieces with pauses make a download last long enough to report progress several times: 300
// KiB in pieces of 32 KiB arrives in 10 parts.
LoopbackHttpServer::Response slowBody(const QByteArray &body)
{
    return LoopbackHttpServer::Response::inPieces(body, 32 * 1024, 40);
}

// The directory is declared first because the settings file and the model folders lie inside it.
// The store is built in the constructor body, after the server has started, and is held by pointer
// so that a test can destroy it early.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    LoopbackHttpServer server;
    std::unique_ptr<WhisperCLIModelStore> store;
    QList<State> states;

    Fixture()
    {
        server.start();
        // "models" is the application's folder, where downloads go, and "linked" the only other
        // place searched. Bundled and versioned folders are left empty, so models installed on the
        // machine cannot influence a test.
        const WhisperCLIModelResolver resolver(path(QStringLiteral("models")), {},
                                               {path(QStringLiteral("linked"))}, {});
        // The server is already running when its URL is taken, and the URL is the base to which
        // the model file names belong.
        const WhisperCLIModelDownloadClient client(server.url(QStringLiteral("/resolve/main/")));
        store = std::make_unique<WhisperCLIModelStore>(
                settings, resolver, WhisperCLIModelStore::clientDownload(client));
        // Connected before any test calls the store, so the list holds the complete sequence of
        // reported states in order.
        QObject::connect(store.get(), &WhisperCLIModelStore::downloadChanged,
                         [this] { states.append(store->download()); });
    }

    QString path(const QString &relative) const { return directory.filePath(relative); }

    // Creates the parent folders too and returns the full path. The default content is only a
    // filler for tests that care about existence.
    QString plant(const QString &relative, const QByteArray &bytes = "ggml")
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        FileBytes::write(file, bytes);
        return file;
    }

    // Reads the setting itself, so the tests see what was stored and not merely what the store
    // remembers.
    QString modelPath() const { return settings.string(modelPathKey); }

    // Lists unfinished downloads, which lie beside the finished models. A models folder that does
    // not exist yet gives an empty list.
    QStringList partials() const
    {
        return QDir(path(QStringLiteral("models")))
                .entryList(QDir::Files)
                .filter(QStringLiteral(".partial"));
    }
};

} // namespace

class TestWhisperCLIModelStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsIdleWithTheBaseModel()
    {
        Fixture fixture;
        QCOMPARE(fixture.store->selectedModelFile(), QStringLiteral("ggml-base.bin"));
        QCOMPARE(fixture.store->download(), State::idle());
        // Each file name is joined with its description key, so a single comparison covers the
        // order, the pairing and the number of models.
        QStringList names;
        for (const auto &option : WhisperCLIModelStore::availableModels())
            names.append(option.filename + QLatin1Char('=') + option.descriptionKey);
        QCOMPARE(names,
                 QStringList({"ggml-tiny.bin=settings.model.whispercpp.tiny",
                              "ggml-base.bin=settings.model.whispercpp.base",
                              "ggml-small.bin=settings.model.whispercpp.small",
                              "ggml-medium.bin=settings.model.whispercpp.medium"}));
    }

    void prepareKeepsOrRepairsTheModelPath_data()
    {
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<QString>("stored"); // relative; "-" leaves the setting out
        QTest::addColumn<QString>("expected"); // relative; empty: the empty text
        QTest::addColumn<QString>("selected");

        QTest::newRow("existing small model")
                << QStringList{"elsewhere/ggml-small.bin"} << "elsewhere/ggml-small.bin"
                << "elsewhere/ggml-small.bin"
                << "ggml-small.bin";
        // The stored path is kept because the file exists. Its name is none of the offered ones,
        // so the selection shows the base model all the same.
        QTest::newRow("existing file of another name")
                << QStringList{"elsewhere/custom.bin"} << "elsewhere/custom.bin"
                << "elsewhere/custom.bin"
                << "ggml-base.bin";
        // The stored path names the small model, but the base model found in the linked folder
        // replaces it, and the selection follows.
        QTest::newRow("missing file, base model elsewhere")
                << QStringList{"linked/ggml-base.bin"} << "gone/ggml-small.bin"
                << "linked/ggml-base.bin"
                << "ggml-base.bin";
        // With nothing to fall back on, the dead path is cleared instead of being kept.
        QTest::newRow("missing file, no model anywhere") << QStringList() << "gone/ggml-small.bin"
                                                         << ""
                                                         << "ggml-base.bin";
        QTest::newRow("no setting, no model anywhere") << QStringList() << "-"
                                                       << ""
                                                       << "ggml-base.bin";
    }

    void prepareKeepsOrRepairsTheModelPath()
    {
        QFETCH(QStringList, planted);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QFETCH(QString, selected);
        Fixture fixture;
        for (const QString &file : planted)
            fixture.plant(file);
        // Left unset for "-", which is a different starting point from a stored path whose file is
        // gone.
        if (stored != QLatin1String("-"))
            fixture.settings.setValue(modelPathKey, fixture.path(stored));

        fixture.store->prepare();

        // The empty case is handled separately because path() would turn it into the temporary
        // directory's own path.
        QCOMPARE(fixture.modelPath(), expected.isEmpty() ? QString() : fixture.path(expected));
        QVERIFY(fixture.settings.hasStoredValue(modelPathKey)); // "" is written, not removed
        QCOMPARE(fixture.store->selectedModelFile(), selected);
        const ModelReadiness readiness = fixture.store->modelReadiness();
        if (expected.isEmpty()) {
            QCOMPARE(readiness.status(), ModelReadinessStatus::notDownloaded());
            QCOMPARE(readiness.label(), L(QStringLiteral("settings.model.notFound")));
        } else {
            QCOMPARE(readiness.status(), ModelReadinessStatus::ready());
            QCOMPARE(readiness.label(), L(QStringLiteral("settings.model.found")));
        }
        // The detail text is for running and failed downloads; a model that is merely found or
        // missing has none.
        QCOMPARE(readiness.detail(), QString());
    }

    void selectingAndChoosingModels()
    {
        Fixture fixture;
        const QString linkedSmall = fixture.plant(QStringLiteral("linked/ggml-small.bin"));
        // The spy is set up before the first selection, so its count covers both selectModel calls
        // that follow.
        QSignalSpy readinessChanges(fixture.store.get(),
                                    &ModelReadinessProviding::modelReadinessChanged);

        // No medium model anywhere: the path a download would give it.
        fixture.store->selectModel(QStringLiteral("ggml-medium.bin"));
        QCOMPARE(fixture.modelPath(), fixture.path(QStringLiteral("models/ggml-medium.bin")));
        QCOMPARE(fixture.store->selectedModelFile(), QStringLiteral("ggml-medium.bin"));
        QCOMPARE(fixture.store->modelReadiness(),
                 ModelReadiness(ModelReadinessStatus::notDownloaded(),
                                L(QStringLiteral("settings.model.notFound")), QString()));

        // An existing copy is used where it is.
        fixture.store->selectModel(QStringLiteral("ggml-small.bin"));
        QCOMPARE(fixture.modelPath(), linkedSmall);
        QVERIFY(fixture.store->modelReadiness().isReady());
        QCOMPARE(readinessChanges.count(), 1); // only notDownloaded -> ready changed it

        // A chosen file is stored as it is; only the four names select a size.
        const QString custom = fixture.plant(QStringLiteral("mine/large-v3.bin"));
        fixture.store->setModelPath(custom);
        QCOMPARE(fixture.modelPath(), custom);
        QCOMPARE(fixture.store->selectedModelFile(), QStringLiteral("ggml-base.bin"));
        // This file was never planted. The name alone selects the tiny model, while readiness goes
        // by the file and asks for a download.
        fixture.store->setModelPath(fixture.path(QStringLiteral("mine/ggml-tiny.bin")));
        QCOMPARE(fixture.store->selectedModelFile(), QStringLiteral("ggml-tiny.bin"));
        QVERIFY(fixture.store->modelReadiness().needsDownload());
    }

    void aCompletedDownloadMakesTheModelReady()
    {
        Fixture fixture;
        // Starting from an empty path shows that the completed download is what stores the new
        // one.
        fixture.settings.setValue(modelPathKey, QString());
        const QByteArray body = bytesOf(300 * 1024, 'b');
        fixture.server.enqueue(slowBody(body));

        fixture.store->startDownload(QStringLiteral("ggml-base.bin"));
        // The state changes within startDownload itself, before the event loop has run: nothing
        // received and no fraction yet.
        QCOMPARE(fixture.store->download(),
                 State::downloading(std::nullopt, 0, QStringLiteral("ggml-base.bin")));
        const ModelReadiness starting = fixture.store->modelReadiness();
        QCOMPARE(starting.status(),
                 ModelReadinessStatus::downloading(std::nullopt, QStringLiteral("0.0 MB")));
        QCOMPARE(starting.label(), L(QStringLiteral("whispercli.status.downloading")));
        QCOMPARE(starting.detail(), QStringLiteral("0.0 MB"));

        // The state was just seen as downloading, so idle can now only mean that the download has
        // ended.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.store->download(), State::idle(), 10000);
        const QString target = fixture.path(QStringLiteral("models/ggml-base.bin"));
        QCOMPARE(fixture.modelPath(), target);
        // The file under its final name must hold the complete body, not the part received so far.
        QCOMPARE(FileBytes::read(target), body);
        QCOMPARE(fixture.store->modelReadiness(),
                 ModelReadiness(ModelReadinessStatus::ready(),
                                L(QStringLiteral("settings.model.found")), QString()));
        QVERIFY(fixture.partials().isEmpty());
        // Reports came in between, for this file only.
        QVERIFY(fixture.states.size() >= 3);
        // The last state is the return to idle and is left out. The minimum of 3 stands for the
        // start, at least one report and that end.
        for (const State &state : fixture.states.mid(0, fixture.states.size() - 1)) {
            QCOMPARE(state.kind(), State::Kind::downloading);
            QCOMPARE(state.filename(), QStringLiteral("ggml-base.bin"));
        }
    }

    // Each row sets how much arrives, how much there is in all, whether the server announces the
    // total, and the language in use.
    void progressDetailTexts_data()
    {
        QTest::addColumn<qint64>("firstPiece");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("detail");

        QTest::newRow("unknown total") << 3 * mebibyte << 24 * mebibyte << false << "en"
                                       << "3.0 MB";
        // 3 of 24 MiB is 0.125, shown as 12.5%. The row above transfers the same amount without a
        // known total and therefore shows no percentage.
        QTest::newRow("known total") << 3 * mebibyte << 24 * mebibyte << true << "en"
                                     << "3.0 MB \u00b7 12.5%";
        // The decimal point stays a point in German as well; the number format does not follow the
        // interface language. In the row below, 12944671 / 1048576 is about 12.345, shown as 12.3,
        // and half of the total gives 50.0%.
        QTest::newRow("known total, German") << 3 * mebibyte << 24 * mebibyte << true << "de"
                                             << "3.0 MB \u00b7 12.5%";
        // 12.345 MiB of twice that.
        QTest::newRow("one decimal place")
                << qint64(12944671) << qint64(2 * 12944671) << true << "fr"
                << "12.3 MB \u00b7 50.0%";
    }

    void progressDetailTexts()
    {
        QFETCH(qint64, firstPiece);
        QFETCH(qint64, total);
        QFETCH(bool, announced);
        QFETCH(QString, language);
        QFETCH(QString, detail);
        // The language is shared by the whole process, so it is set before the store is built and
        // put back at the end. The row's code must name an AppLanguage value, because the result
        // is dereferenced directly.
        LocalizationManager::shared().setLanguage(*fromRawValue<AppLanguage>(language));
        Fixture fixture;
        fixture.server.enqueue(heldBody(firstPiece, total, announced));

        // The wait below can compare exactly: dividing by 1048576, a power of two, and multiplying
        // again loses nothing in floating point.
        fixture.store->startDownload(QStringLiteral("ggml-base.bin"));
        // The first piece is in and the rest is held back: the reports show exactly that much.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.store->download().receivedMB() * mebibyte == firstPiece,
                                 10000);
        const ModelReadiness readiness = fixture.store->modelReadiness();
        QCOMPARE(readiness.detail(), detail);
        QCOMPARE(readiness.label(), L(QStringLiteral("whispercli.status.downloading")));
        // An unknown total must give no value at all. Zero would claim a download that is known to
        // have barely begun.
        const std::optional<double> progress = announced
                ? std::optional<double>(double(firstPiece) / double(total))
                : std::nullopt;
        // The status carries the same fraction and text as the separate accessors, so both views
        // of the download must agree.
        QCOMPARE(readiness.status(), ModelReadinessStatus::downloading(progress, detail));
        QCOMPARE(readiness.progress(), progress);

        fixture.store->selectModel(QStringLiteral("ggml-base.bin")); // abandons the download
        // The partial file is removed some time after the call returns, so this waits for it while
        // the directory and the server still exist.
        QTRY_VERIFY(fixture.partials().isEmpty());
        // Later tests would otherwise run in the language of the last row.
        LocalizationManager::shared().setLanguage(AppLanguage::en);
    }

    void aMissingFileOnTheServerFails()
    {
        Fixture fixture;
        // A usable base model is in place before the small one is requested, so the test can show
        // that a failed download does not touch the stored path.
        const QString previous = fixture.plant(QStringLiteral("linked/ggml-base.bin"));
        fixture.settings.setValue(modelPathKey, previous);
        fixture.server.enqueue(LoopbackHttpServer::Response::text("Entry not found", 404));

        fixture.store->startDownload(QStringLiteral("ggml-small.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.store->download().kind(), State::Kind::failed, 10000);

        // The status code is inserted into the translated message, so the expected text is built
        // with the same lookup.
        const QString text =
                L(QStringLiteral("settings.download.error.failed"), QStringLiteral("HTTP 404"));
        QCOMPARE(fixture.store->download(), State::failed(text));
        // After a failure the readiness reports the failed download, even though the stored path
        // still points to an existing file.
        QCOMPARE(fixture.store->modelReadiness(),
                 ModelReadiness(ModelReadinessStatus::failed(text),
                                L(QStringLiteral("whispercli.status.failed")), text));
        // A failure is not final; the user may start the download again.
        QVERIFY(fixture.store->modelReadiness().canStartDownload());
        QCOMPARE(fixture.modelPath(), previous);
        // Neither a partial file nor the body of the 404 answer may remain in the folder.
        QVERIFY(QDir(fixture.path(QStringLiteral("models"))).isEmpty());
    }

    // The first download is abandoned: its cancellation and its later reports are ignored, and
    // only the second one's figures reach the state.
    void aSecondStartSupersedesTheFirst()
    {
        Fixture fixture;
        // The sizes differ on purpose, so that a progress report reveals which body it belongs to,
        // and the letters do the same for the finished file.
        const QByteArray first = bytesOf(640 * 1024, 'A');
        const QByteArray second = bytesOf(400 * 1024, 'B');
        fixture.server.enqueue(slowBody(first));
        fixture.server.enqueue(slowBody(second));

        fixture.store->startDownload(QStringLiteral("ggml-base.bin"));
        // Waiting for a fraction proves that the first response is being received, so the second
        // request gets the second body.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.store->download().progress().has_value(), 10000);
        // States from this index on follow the second start; earlier ones belong to the first
        // download.
        const qsizetype mark = fixture.states.size();
        fixture.store->startDownload(QStringLiteral("ggml-base.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.store->download(), State::idle(), 10000);
        QTest::qWait(300); // anything late from the first download would arrive by now

        const QList<State> after = fixture.states.mid(mark);
        QVERIFY(after.size() >= 3);
        QCOMPARE(after.constFirst(),
                 State::downloading(std::nullopt, 0, QStringLiteral("ggml-base.bin")));
        QCOMPARE(after.constLast(), State::idle());
        // The first and last states are left out as they were just checked. For the rest, the
        // fraction times the second body's size must equal the bytes received: 65536 of 409600 is
        // 0.16 and fits. The same amount from the first body, 655360 bytes, is 0.1 and gives
        // 40960, which does not.
        for (const State &state : after.mid(1, after.size() - 2)) {
            QCOMPARE(state.kind(), State::Kind::downloading);
            QVERIFY(state.progress());
            // Figures of the second body only.
            QVERIFY(qAbs(*state.progress() * second.size() - state.receivedMB() * mebibyte) < 1);
        }
        const QString target = fixture.path(QStringLiteral("models/ggml-base.bin"));
        QCOMPARE(FileBytes::read(target), second);
        QCOMPARE(fixture.modelPath(), target);
        QVERIFY(fixture.partials().isEmpty());
        // Exactly one request per start; the abandoned download is not tried again.
        QCOMPARE(fixture.server.requestCount(), 2);
    }

    void choosingAnotherModelAbandonsTheDownload()
    {
        Fixture fixture;
        fixture.server.enqueue(slowBody(bytesOf(640 * 1024, 's')));
        // Selecting the small model first makes the later switch to base a real change of the
        // stored path.
        fixture.store->selectModel(QStringLiteral("ggml-small.bin"));
        fixture.store->startDownload(QStringLiteral("ggml-small.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.store->download().progress().has_value(), 10000);

        fixture.store->selectModel(QStringLiteral("ggml-base.bin"));
        // Checked without waiting: selectModel itself ends the download state, before the transfer
        // has been cleaned up.
        QCOMPARE(fixture.store->download(), State::idle());
        // Taken after the idle state was recorded, so any entry beyond this mark would be a late
        // report from the abandoned download.
        const qsizetype mark = fixture.states.size();
        QTRY_VERIFY(fixture.partials().isEmpty());
        // Gives late signals time to arrive; comparing at once could pass merely because they had
        // not been delivered.
        QTest::qWait(300);
        QCOMPARE(fixture.states.size(), mark);
        QCOMPARE(fixture.modelPath(), fixture.path(QStringLiteral("models/ggml-base.bin")));
        // The abandoned model must not appear under its final name either.
        QVERIFY(!QFileInfo::exists(fixture.path(QStringLiteral("models/ggml-small.bin"))));
    }

    void aDestroyedStoreLetsItsDownloadFinish()
    {
        Fixture fixture;
        fixture.server.enqueue(slowBody(bytesOf(200 * 1024, 'd')));
        fixture.store->startDownload(QStringLiteral("ggml-base.bin"));
        // The store goes away before the event loop runs again, so the transfer has to proceed
        // without it. The server belongs to the Fixture and keeps answering.
        fixture.store.reset();
        const QString target = fixture.path(QStringLiteral("models/ggml-base.bin"));
        // The expression is evaluated anew on each try with a fresh QFileInfo, so no cached size
        // is used. Only the file can be watched here, as there is no store left to ask.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(target).size() == 200 * 1024, 10000);
    }
};

// The event loop of this QCoreApplication serves both the test server and the downloads, which is
// why the tests wait with QTRY macros and qWait instead of blocking.
QTEST_GUILESS_MAIN(TestWhisperCLIModelStore)
#include "TestWhisperCLIModelStore.moc"
