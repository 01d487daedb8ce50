// Crash recovery over a fixture folder: which leftovers count, what the history gets, and that a
// recording whose recognition fails survives for the next launch.

#include "AwaitTask.h"
#include "LogCapture.h"
#include "core/dictation/CrashRecoveryService.h"
#include "core/stt/STTBackend.h"
#include "core/stt/STTPipeline.h"
#include "models/STTError.h"
#include "storage/TranscriptionStore.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A recogniser that "hears" what the fixture wrote at the start of the file: "say:<text>" (the
// text as it is, white space and all), "fail" or "silence". It records the paths it was given.
class FixtureRecogniser : public STTBackend
{
public:
    QStringList heardPaths;

    QCoro::Task<QString> transcribe(QString wavPath) override
    {
        // Noted before anything can throw, so failed and silent recordings are counted too.
        heardPaths.append(wavPath);
        QFile file(wavPath);
        if (!file.open(QIODevice::ReadOnly))
            throw STTError::whisperFailed(QStringLiteral("unreadable"));
        const QByteArray content = file.readAll();
        // plant() puts a NUL after the spoken part, which separates it from the filler bytes.
        const QByteArray spoken = content.left(content.indexOf('\0'));
        // This function is a coroutine, so the exception is kept in the task and surfaces where
        // the task is awaited.
        if (spoken == "fail")
            throw STTError::whisperFailed(QStringLiteral("exit code 1"));
        if (spoken == "silence")
            throw STTError::transcriptionEmpty();
        // Cuts off the four characters of "say:", so "say:  zwei" is heard as "  zwei" with both
        // spaces.
        co_return QString::fromUtf8(spoken.mid(4));
    }
    QCoro::Task<> evict() override { co_return; }
    QCoro::Task<> prewarm(ParakeetModelLoadCallback) override { co_return; }
};

// Sets the time of last access and of last modification to the same moment. The QCOMPARE inside
// returns from this helper only: the test is marked as failed, but its caller carries on.
void setModified(const QString &path, const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    // Splits milliseconds into whole seconds and nanoseconds: 1700000000123 ms become 1700000000 s
    // and 123000000 ns.
    const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000},
                               {ms / 1000, (ms % 1000) * 1000000}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
             0);
}

// The order of the members matters: folder and settings lie in the temporary directory, and the
// pipeline needs settings and recogniser to exist. Destruction runs backwards, so the directory is
// removed after its users are gone.
struct Fixture
{
    QTemporaryDir directory;
    PrivateTemporaryFolder folder{directory.filePath(QStringLiteral("tmp"))};
    SettingsStore settings{directory.filePath(QStringLiteral("Vexlo.json"))};
    // Shared with the pipeline, so a test can read the recorded paths after a recovery.
    std::shared_ptr<FixtureRecogniser> recogniser = std::make_shared<FixtureRecogniser>();
    // Just the third backend is filled in. The provider set in the constructor has to lead to it,
    // because the other places are null.
    STTPipeline pipeline{SpeechSettings(settings), {nullptr, nullptr, recogniser, nullptr}};
    TranscriptionStore store{QList<TranscriptionEntry>(),
                             [] { return QDateTime::currentDateTime(); }};
    // Taken once, so that ages are exact when a test passes this time to pendingRecordingURLs().
    // recover() passes no time, which is why its recordings keep the default age of a minute, far
    // from the limit.
    QDateTime now = QDateTime::currentDateTimeUtc();

    Fixture()
    {
        settings.setValue(QStringLiteral("stt_provider"),
                          QStringLiteral("whisper-cli")); // no fallback
        folder.ensure();
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // A file of `size` bytes that begins with `spoken`, last modified `age` before now.
    QString plant(const QString &name, const QByteArray &spoken, qint64 size = 9000,
                  std::chrono::milliseconds age = std::chrono::minutes(1))
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The size includes the spoken part and its NUL: "say:a" at 8192 bytes takes 6 and gets
        // 8186 bytes of filler. A size smaller than that start would not shorten the file.
        QByteArray bytes = spoken + '\0';
        bytes.append(QByteArray(size - bytes.size(), 'w'));
        file.write(bytes);
        file.close();
        // Has to follow close(), since writing out buffered data would set the time anew.
        setModified(file.fileName(), now.addMSecs(-age.count()));
        return file.fileName();
    }

    // Recovery as a whole must succeed even if recognising a recording fails; such errors are
    // logged and do not end the run.
    void recover()
    {
        QVERIFY(awaitTask(CrashRecoveryService::recoverPendingRecordings(
                                  pipeline, store, SpeechSettings(settings), folder))
                        .succeeded());
    }

    QStringList names() const
    {
        // QDir::System makes links with a missing target show up as well, which entryList() would
        // otherwise pass over.
        return QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
};

} // namespace

class TestCrashRecoveryService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectsLeftoverRecordings()
    {
        Fixture fixture;
        using std::chrono::milliseconds;
        using std::chrono::seconds;
        // Named against their age: the order is the names', not the recordings'.
        fixture.plant(QStringLiteral("vexlo-recording-A.wav"), "say:a", 9000, seconds(6));
        // Exactly the smallest size that counts; the file of 8191 bytes below is one byte short.
        // Three hours of age do not rule a recording out.
        fixture.plant(QStringLiteral("vexlo-recording-B.wav"), "say:b", 8192, std::chrono::hours(3));
        fixture.plant(QStringLiteral("vexlo-recording-C.caf"), "say:c", 9000); // another extension
        fixture.plant(QStringLiteral("vexlo-recording-small.wav"), "say:s", 8191);
        // Exactly 5000 ms old, which is not yet enough. The last check moves the time on by 1 ms,
        // and at 5001 ms the recording counts.
        fixture.plant(QStringLiteral("vexlo-recording-young.wav"), "say:y", 9000, seconds(5));
        fixture.plant(QStringLiteral("Vexlo-recording-case.wav"), "say:x");
        fixture.plant(QStringLiteral("other.wav"), "say:o");
        QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("vexlo-recording-folder.wav")));
        // The target has a fitting size and age, so a search that followed links would pick this
        // name up.
        QFile::link(fixture.path(QStringLiteral("other.wav")),
                    fixture.path(QStringLiteral("vexlo-recording-link.wav")));

        QCOMPARE(CrashRecoveryService::pendingRecordingURLs(fixture.now, fixture.folder),
                 QStringList({fixture.path(QStringLiteral("vexlo-recording-A.wav")),
                              fixture.path(QStringLiteral("vexlo-recording-B.wav")),
                              fixture.path(QStringLiteral("vexlo-recording-C.caf"))}));
        // Five seconds later the young one counts as well.
        QVERIFY(CrashRecoveryService::pendingRecordingURLs(fixture.now.addMSecs(1), fixture.folder)
                        .contains(fixture.path(QStringLiteral("vexlo-recording-young.wav"))));
    }

    void nothingLeftOverLogsNothing()
    {
        Fixture fixture;
        // Too small to count. With nothing pending, not even the line with the number of
        // recordings is logged.
        fixture.plant(QStringLiteral("vexlo-recording-small.wav"), "say:s", 100);
        LogCapture log;
        fixture.recover();
        QVERIFY(log.linesStartingWith(QStringLiteral("[Vexlo.recovery]")).isEmpty());
        QVERIFY(fixture.store.entries().isEmpty());
        QVERIFY(fixture.recogniser->heardPaths.isEmpty());
    }

    void recoversIntoTheHistory()
    {
        Fixture fixture;
        fixture.settings.setValue(QStringLiteral("language"), QStringLiteral("en"));
        fixture.plant(QStringLiteral("vexlo-recording-1.wav"), "say:  zwei  Wörter ");
        // A real failure of recognition: it is logged, adds no entry and leaves the file in place.
        fixture.plant(QStringLiteral("vexlo-recording-2.wav"), "fail");
        // White space alone is a result, though not one worth keeping: no entry and no log line,
        // and the file is removed.
        fixture.plant(QStringLiteral("vexlo-recording-3.wav"), "say: \n \t");
        // Silence is reported as an error and logged like one, yet unlike the failure above its
        // file is removed.
        fixture.plant(QStringLiteral("vexlo-recording-4.wav"), "silence");
        fixture.plant(QStringLiteral("vexlo-recording-5.wav"), "say:drei\nzeilen\tund tabs");
        LogCapture log;
        // The second of slack keeps the lower bound valid even for a timestamp cut to whole
        // seconds.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        fixture.recover();

        // The whole list is compared, so the three recordings that did not throw must add no line
        // of their own.
        QCOMPARE(
                log.linesStartingWith(QStringLiteral("[Vexlo.recovery]")),
                QStringList(
                        {QStringLiteral("[Vexlo.recovery] 5 pending recording(s) gefunden"),
                         QStringLiteral(
                                 "[Vexlo.recovery] transcribe failed for vexlo-recording-2.wav: ")
                                 + STTError::whisperFailed(QStringLiteral("exit code 1")).userText(),
                         QStringLiteral(
                                 "[Vexlo.recovery] transcribe failed for vexlo-recording-4.wav: ")
                                 + STTError::transcriptionEmpty().userText()}));

        // One after the other in name order, each through a second name of its own.
        QCOMPARE(fixture.recogniser->heardPaths.size(), 5);
        // The second name does not begin with "vexlo-recording-", so it would not be taken for
        // another pending recording.
        for (const QString &heard : std::as_const(fixture.recogniser->heardPaths))
            QVERIFY(QFileInfo(heard).fileName().startsWith(QStringLiteral("vexlo-recovery-")));

        const QList<TranscriptionEntry> entries = fixture.store.entries(); // newest first
        QCOMPARE(entries.size(), 2);
        // Recording 1 was stored first and is therefore last; entries[0] belongs to recording 5.
        const TranscriptionEntry &first = entries[1];
        // Three spaces follow the marker: one belongs to it, two to the recognised text.
        QCOMPARE(first.text, QStringLiteral("[wiederhergestellt]   zwei  Wörter "));
        QCOMPARE(first.rawText, QStringLiteral("  zwei  Wörter "));
        QCOMPARE(first.appName, QStringLiteral("Recovery"));
        QCOMPARE(first.language, QStringLiteral("en"));
        // Counted without the marker, which would have made it 3.
        QCOMPARE(first.wordCount, 2);
        QCOMPARE(first.durationMs, 0);
        QVERIFY(first.timestamp >= before && first.timestamp <= QDateTime::currentDateTimeUtc());
        QVERIFY(!first.id.isNull());
        // The text splits into "drei\nzeilen\tund" and "tabs".
        QCOMPARE(entries[0].wordCount, 2); // only spaces separate words
        QVERIFY(entries[0].id != first.id);

        // What recognition answered is gone; the failed one stays, and nothing else is left.
        QCOMPARE(fixture.names(), QStringList{QStringLiteral("vexlo-recording-2.wav")});
    }

    // The next launch finds the recording that failed and, recognition working again, keeps it.
    void failedRecordingIsRecoveredLater()
    {
        Fixture fixture;
        const QString path = fixture.plant(QStringLiteral("vexlo-recording-X.wav"), "fail");
        fixture.recover();
        QVERIFY(QFile::exists(path));
        QVERIFY(fixture.store.entries().isEmpty());

        // Opening for writing truncates, so the same file now holds speech, as if recognition had
        // started to work.
        fixture.plant(QStringLiteral("vexlo-recording-X.wav"), "say:doch noch");
        fixture.recover();
        QCOMPARE(fixture.store.entries().size(), 1);
        QCOMPARE(fixture.store.entries().first().rawText, QStringLiteral("doch noch"));
        QVERIFY(fixture.names().isEmpty());
    }

    // A link planted under a recording's name is not followed: its target is neither read nor
    // removed.
    void plantedSymlinkIsIgnored()
    {
        Fixture fixture;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("precious.wav"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // At 9010 bytes and 60 s of age the target would qualify if the link were followed, so the
        // checks below do not pass merely because of size or age.
        file.write("say:geheim" + QByteArray(9000, '\0'));
        file.close();
        setModified(target, fixture.now.addSecs(-60));
        const QString link = fixture.path(QStringLiteral("vexlo-recording-evil.wav"));
        QVERIFY(QFile::link(target, link));

        fixture.recover();
        QVERIFY(fixture.recogniser->heardPaths.isEmpty());
        QVERIFY(QFile::exists(target));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(fixture.store.entries().isEmpty());
    }

    void wordCount_data()
    {
        QTest::addColumn<QString>("text");
        // QFETCH must name exactly this type, and QCOMPARE needs it on both sides, hence the
        // explicit qint64 in the rows.
        QTest::addColumn<qint64>("count");
        QTest::newRow("doubled spaces") << QStringLiteral("  zwei  Wörter ") << qint64(2);
        QTest::newRow("line break joins") << QStringLiteral("eins\nzwei drei") << qint64(2);
        // Words are the non-empty pieces between spaces. Without a space, "a\tb" stays one piece.
        QTest::newRow("tab joins") << QStringLiteral("a\tb") << qint64(1);
        QTest::newRow("empty") << QString() << qint64(0);
    }
    void wordCount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QCOMPARE(CrashRecoveryService::wordCount(text), count);
    }
};

QTEST_GUILESS_MAIN(TestCrashRecoveryService)
#include "TestCrashRecoveryService.moc"
