// The diagnostics log: switched by the environment, one log line and one JSON line per dictation.

#include "LogCapture.h"
#include "core/diagnostics/ZivozaDiagnostics.h"
#include "core/diagnostics/ZivozaDiagnosticsWriter.h"
#include "models/IntelligenceSettings.h"
#include "models/SpeechSettings.h"
#include "support/AppSupport.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// In alphabetical order, to match the sorted keys of the JSON object. A field added to or removed
// from the entry has to be changed here too.
const QStringList thirteenKeys = {
        QStringLiteral("cleaned"),   QStringLiteral("cleanupChanged"),
        QStringLiteral("corrected"), QStringLiteral("dictionaryChanged"),
        QStringLiteral("injected"),  QStringLiteral("language"),
        QStringLiteral("llmModel"),  QStringLiteral("llmProvider"),
        QStringLiteral("raw"),       QStringLiteral("snippetChanged"),
        QStringLiteral("sttModel"),  QStringLiteral("sttProvider"),
        QStringLiteral("timestamp"),
};

QString diagnosticsFile()
{
    return AppSupport::fileURL(QStringLiteral("zivoza-diag.jsonl"));
}

// Each entry ends with a line feed, so splitting leaves an empty element at the end: one entry
// gives two elements and two give three. A file that cannot be opened gives no elements at all.
QList<QByteArray> fileLines()
{
    QFile file(diagnosticsFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    return lines;
}

} // namespace

// Every case starts from a fresh settings file, no diagnostics file and an unset switch. The
// environment and the file's location belong to the whole process, so init has to reset them.
class TestZivozaDiagnostics : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_directory;
    std::unique_ptr<SettingsStore> m_store;
    int m_stores = 0;

    // Entries are written in the background. Waiting for them here, for up to five seconds, lets
    // the callers read the file straight away. A failed wait ends just this helper, so the calling
    // test goes on but is still marked as failed.
    void record(const QString &raw, const QString &corrected, const QString &cleaned,
                const QString &injected)
    {
        ZivozaDiagnostics::record(raw, corrected, cleaned, injected, SpeechSettings(*m_store),
                                  IntelligenceSettings(*m_store));
        QVERIFY(ZivozaDiagnostics::drain(std::chrono::seconds(5)));
    }

private Q_SLOTS:
    void init()
    {
        // A file of its own per case: QSettings shares what it read of a file within the process.
        m_store = std::make_unique<SettingsStore>(
                m_directory.filePath(QStringLiteral("Vexlo-%1.json").arg(++m_stores)));
        const QString path = diagnosticsFile();
        QFile::remove(path);
        // QFile::remove does not delete a directory, and unwritableFileIsLeftAlone puts one at
        // this path.
        QDir(path).removeRecursively();
        // A value set by one case would otherwise switch on the diagnostics in the next, and the
        // row that expects an unset variable would not test that.
        qunsetenv("VEXLO_ZIVOZA_DIAG");
    }

    void switchedByEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("unset") << QByteArray() << false;
        // Unlike the null value above, this one is written to the environment: the variable exists
        // but is empty.
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("no") << QByteArray("no") << false;
        QTest::newRow("off") << QByteArray("off") << false;
        // The value is not trimmed before it is compared, while the rows below show that upper and
        // lower case make no difference.
        QTest::newRow("with a space") << QByteArray(" on") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << true;
        QTest::newRow("On") << QByteArray("On") << true;
        QTest::newRow("yes") << QByteArray("yes") << true;
    }
    void switchedByEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        if (!value.isNull())
            qputenv("VEXLO_ZIVOZA_DIAG", value);
        // Has to exist before the entry is recorded, because it is there to catch the log line
        // written during that call.
        LogCapture log;
        record(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"));
        QCOMPARE(ZivozaDiagnostics::isEnabled(), enabled);
        QCOMPARE(log.linesStartingWith(QStringLiteral("[ZIVOZA-DIAG]")).size(), enabled ? 1 : 0);
        QCOMPARE(QFile::exists(diagnosticsFile()), enabled);
    }

    void oneLineWithThirteenKeys()
    {
        qputenv("VEXLO_ZIVOZA_DIAG", "On");
        m_store->setValue(QStringLiteral("language"), QStringLiteral("en"));
        m_store->setValue(QStringLiteral("llm_provider"), QStringLiteral("anthropic-api"));
        LogCapture log;
        // The timestamp has whole seconds. An entry made at 12:00:05.7 is stamped 12:00:05, which
        // lies before the moment of the call, so one second is taken off for the comparison below.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        record(QStringLiteral("hallo welt"), QStringLiteral("Hallo Welt"),
               QStringLiteral("Hallo Welt!"), QStringLiteral("Hallo Welt!"));

        const auto lines = fileLines();
        QCOMPARE(lines.size(), 2); // one line and the empty rest after its line feed
        QVERIFY(lines.last().isEmpty());
        const QJsonObject object = QJsonDocument::fromJson(lines.first()).object();
        QStringList keys = object.keys();
        keys.sort();
        QCOMPARE(keys, thirteenKeys);
        QCOMPARE(object.value(QStringLiteral("sttProvider")).toString(), QStringLiteral("parakeet"));
        QCOMPARE(object.value(QStringLiteral("sttModel")).toString(),
                 QStringLiteral("parakeet-tdt-v3"));
        QCOMPARE(object.value(QStringLiteral("llmProvider")).toString(),
                 QStringLiteral("anthropic-api"));
        // Taken from the settings instead of being written out, so that a new default model does
        // not break this test.
        QCOMPARE(object.value(QStringLiteral("llmModel")).toString(),
                 IntelligenceSettings(*m_store)
                         .taskSelection(LLMProviderKind::anthropicAPI, LLMTask::cleanup)
                         .model);
        QCOMPARE(object.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
        // Each flag compares a text with the one before it: raw with corrected, corrected with
        // cleaned, cleaned with injected. Here the first two pairs differ, and the last pair is
        // equal.
        QCOMPARE(object.value(QStringLiteral("dictionaryChanged")).toBool(), true);
        QCOMPARE(object.value(QStringLiteral("cleanupChanged")).toBool(), true);
        QCOMPARE(object.value(QStringLiteral("snippetChanged")).toBool(), false);
        const QString timestamp = object.value(QStringLiteral("timestamp")).toString();
        // UTC to the second, with a closing Z and no fraction.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                         .match(timestamp)
                         .hasMatch(),
                 qPrintable(timestamp));
        QVERIFY(QDateTime::fromString(timestamp, Qt::ISODate) >= before);

        const QString model = object.value(QStringLiteral("llmModel")).toString();
        QCOMPARE(log.linesStartingWith(QStringLiteral("[ZIVOZA-DIAG]")),
                 QStringList{QStringLiteral("[ZIVOZA-DIAG] stt=parakeet/parakeet-tdt-v3 "
                                            "llm=anthropic-api/%1 | raw=hallo welt | "
                                            "corrected=Hallo Welt | cleaned=Hallo Welt! | "
                                            "injected=Hallo Welt!")
                                     .arg(model)});
    }

    // A null value means that the setting is left unwritten, which is how the rows reach the
    // defaults.
    void recogniserModel_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("whisperKitModel");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QString() << QString() << QStringLiteral("parakeet-tdt-v3");
        QTest::newRow("groq") << QStringLiteral("groq-whisper") << QString()
                              << QStringLiteral("parakeet-tdt-v3");
        QTest::newRow("whisper-cli")
                << QStringLiteral("whisper-cli") << QString() << QStringLiteral("whisper.cpp");
        QTest::newRow("whisperkit default") << QStringLiteral("whisperkit") << QString()
                                            << QStringLiteral("openai_whisper-base");
        QTest::newRow("whisperkit stored")
                << QStringLiteral("whisperkit") << QStringLiteral("openai_whisper-large-v3")
                << QStringLiteral("openai_whisper-large-v3");
    }
    void recogniserModel()
    {
        QFETCH(QString, provider);
        QFETCH(QString, whisperKitModel);
        QFETCH(QString, expected);
        if (!provider.isNull())
            m_store->setValue(QStringLiteral("stt_provider"), provider);
        if (!whisperKitModel.isNull())
            m_store->setValue(QStringLiteral("whisperkit_model"), whisperKitModel);
        // Builds the sample directly, without recording it. The switch is unset here and does not
        // matter, since no file or log line is involved.
        const auto sample = ZivozaDiagnostics::makeSample(QString(), QString(), QString(),
                                                          QString(), SpeechSettings(*m_store),
                                                          IntelligenceSettings(*m_store));
        QCOMPARE(sample.sttProvider, provider.isNull() ? QStringLiteral("parakeet") : provider);
        QCOMPARE(sample.sttModel, expected);
        // Neither value was stored, so these are the defaults for the language model provider and
        // the language.
        QCOMPARE(sample.llmProvider, QStringLiteral("groq"));
        QCOMPARE(sample.language, QStringLiteral("de"));
    }

    // The first entry creates the file (private to the user); later ones append, and texts with
    // quotes, backslashes and line breaks stay on their line.
    void appendsEscapedLines()
    {
        qputenv("VEXLO_ZIVOZA_DIAG", "1");
        // Holds a quote, a backslash and a real line feed. The line feed has to be written as an
        // escape, or the entry would be split over two lines.
        const QString tricky = QStringLiteral("er sagte \"hallo\"\\\nneue Zeile");
        record(tricky, tricky, tricky, QStringLiteral("expanded"));
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(diagnosticsFile()).constData(), &status), 0);
        // Checked after the first entry, as that one creates the file. The mask drops the bits for
        // the file type and leaves the permissions: read and write for the owner, nothing for
        // others.
        QCOMPARE(int(status.st_mode & 0777), 0600);
        record(QStringLiteral("zwei"), QStringLiteral("zwei"), QStringLiteral("zwei"),
               QStringLiteral("zwei"));

        const auto lines = fileLines();
        // Two entries and the empty rest. Fewer would mean that the second entry replaced the
        // first, more that the line break got through.
        QCOMPARE(lines.size(), 3);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(first.value(QStringLiteral("raw")).toString(), tricky);
        QCOMPARE(first.value(QStringLiteral("cleanupChanged")).toBool(), false);
        // The injected text differs from the cleaned one, so this flag is set, while the equal
        // texts before it leave the other one clear.
        QCOMPARE(first.value(QStringLiteral("snippetChanged")).toBool(), true);
        QCOMPARE(QJsonDocument::fromJson(lines[1]).object().value(QStringLiteral("raw")).toString(),
                 QStringLiteral("zwei"));
    }

    // A file that exists but cannot be appended to loses the entry and is never replaced.
    void unwritableFileIsLeftAlone()
    {
        qputenv("VEXLO_ZIVOZA_DIAG", "1");
        // A directory in the file's place makes opening it for writing fail for every user, even
        // root, whom file permissions would not stop.
        QVERIFY(QDir().mkpath(diagnosticsFile()));
        // The lost entry still has to count as finished, since the helper expects the wait to
        // succeed.
        record(QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a"));
        QVERIFY(QFileInfo(diagnosticsFile()).isDir());
        QCOMPARE(QDir(diagnosticsFile()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        // Looks for files beside the target that begin with its name, such as a temporary or
        // renamed copy. A failed write must not leave one behind.
        QCOMPARE(QDir(AppSupport::baseDirectory())
                         .entryList({QStringLiteral("zivoza-diag.jsonl.*")}, QDir::Files),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestZivozaDiagnostics)
#include "TestZivozaDiagnostics.moc"
