/*
 * Checks how JSON values are turned into bytes, stored in files and read back. Encoding tests
 * compare exact bytes, so layout, key order and number format are all part of the contract. File
 * tests work inside a temporary home, which has to exist before AppSupport is asked for a path,
 * and check that a failed write keeps the old content and reports the right kind of error. The
 * remaining tests pin the text forms of UUIDs and dates, and the object reader that builds on them
 * and reports bad fields as text.
 */
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "TempHome.h"
#include "support/AppSupport.h"
#include "support/JSONFile.h"
#include "support/JSONObjectReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {

// Two records whose keys are deliberately not in alphabetical order.
JSONValue sample()
{
    JSONValue first = JSONValue::object();
    first.insert(QStringLiteral("zeta"), 1);
    // Mixes characters that must be escaped (quote, backslash, line break, tab, control character)
    // with ones that must stay as they are (slash, ä and an emoji outside the 16-bit range).
    first.insert(QStringLiteral("alpha"), QStringLiteral("a/b \"q\" \\ \n\t\u0001 ä 😀"));
    first.insert(QStringLiteral("mid"), JSONValue::array({true, false, nullptr, 0.5}));
    JSONValue second = JSONValue::object();
    // Empty containers are a case of their own: the pretty layouts write them as [] and {} on one
    // line instead of opening an indented block.
    second.insert(QStringLiteral("b"), JSONValue::array());
    second.insert(QStringLiteral("a"), JSONValue::object());
    return JSONValue::array({first, second});
}

} // namespace

// Each file test creates its own TempHome, so no test sees files that another one has written.
class TestJSONFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesEachFormatting_data()
    {
        QTest::addColumn<JSONFile::Formatting>("formatting");
        QTest::addColumn<QByteArray>("expected");
        // Keys appear in the order they were inserted, zeta before alpha, and there is no
        // whitespace outside strings.
        QTest::newRow("compact")
                << JSONFile::Formatting::Compact
                << QByteArray("[{\"zeta\":1,\"alpha\":\"a/b \\\"q\\\" \\\\ \\n\\t\\u0001 ä 😀\","
                              "\"mid\":[true,false,null,0.5]},{\"b\":[],\"a\":{}}]");
        // Two spaces per level, a space on both sides of the colon and no line break at the end of
        // the text.
        QTest::newRow("pretty, declaration order")
                << JSONFile::Formatting::Pretty
                << QByteArray("[\n"
                              "  {\n"
                              "    \"zeta\" : 1,\n"
                              "    \"alpha\" : \"a/b \\\"q\\\" \\\\ \\n\\t\\u0001 ä 😀\",\n"
                              "    \"mid\" : [\n"
                              "      true,\n"
                              "      false,\n"
                              "      null,\n"
                              "      0.5\n"
                              "    ]\n"
                              "  },\n"
                              "  {\n"
                              "    \"b\" : [],\n"
                              "    \"a\" : {}\n"
                              "  }\n"
                              "]");
        // Sorting applies to the keys of each object, while the array elements keep their places:
        // the record with a and b still comes second.
        QTest::newRow("pretty, sorted keys")
                << JSONFile::Formatting::PrettySortedKeys
                << QByteArray("[\n"
                              "  {\n"
                              "    \"alpha\" : \"a/b \\\"q\\\" \\\\ \\n\\t\\u0001 ä 😀\",\n"
                              "    \"mid\" : [\n"
                              "      true,\n"
                              "      false,\n"
                              "      null,\n"
                              "      0.5\n"
                              "    ],\n"
                              "    \"zeta\" : 1\n"
                              "  },\n"
                              "  {\n"
                              "    \"a\" : {},\n"
                              "    \"b\" : []\n"
                              "  }\n"
                              "]");
    }

    void encodesEachFormatting()
    {
        QFETCH(JSONFile::Formatting, formatting);
        QFETCH(QByteArray, expected);
        const auto encoded = JSONFile::encode(sample(), formatting);
        // encode can fail, so check the result before value() is used.
        QVERIFY(encoded);
        QCOMPARE(encoded.value(), expected);
        // Whatever the layout, a standard parser reads it back to the same data.
        QJsonParseError error;
        QJsonDocument::fromJson(encoded.value(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }

    void largeIntegersAndDoublesKeepTheirValue()
    {
        // A double has 53 bits of precision and could not hold the two 64-bit limits, so integers
        // must be kept and written as integers. Doubles come out in their shortest form: 0.1
        // without stray digits, and -2.0 as -2.
        const JSONValue value =
                JSONValue::array({std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::min(), 0.1, 1e300, -2.0});
        const auto encoded = JSONFile::encode(value, JSONFile::Formatting::Compact);
        QVERIFY(encoded);
        QCOMPARE(encoded.value(),
                 QByteArray("[9223372036854775807,-9223372036854775808,0.1,1e+300,-2]"));
    }

    void firstUseCreatesTheFolder()
    {
        TempHome home;
        const QString folder = home.vexloDataFolder();
        // Makes sure that it is the fileURL call below, and not the temporary home, that creates
        // the folder.
        QVERIFY(!QFileInfo::exists(folder));
        const QString path = AppSupport::fileURL(QStringLiteral("history.json"));
        QCOMPARE(path, folder + QStringLiteral("/history.json"));
        QVERIFY(QFileInfo(folder).isDir());
        // A second call finds it and leaves what is inside alone.
        QVERIFY(FileBytes::write(folder + QStringLiteral("/marker"), "x"));
        QCOMPARE(AppSupport::fileURL(QStringLiteral("history.json")), path);
        QCOMPARE(FileBytes::read(folder + QStringLiteral("/marker")), QByteArray("x"));
    }

    void writeRecreatesAMissingFolderAndReplacesTheFile()
    {
        TempHome home;
        const QString path = AppSupport::fileURL(QStringLiteral("power-mode.json"));
        // fileURL has just created the folder, so it is removed again to make write deal with a
        // missing one.
        QVERIFY(QDir(AppSupport::baseDirectory()).removeRecursively());
        QVERIFY(JSONFile::write(JSONValue::array({1}), path, JSONFile::Formatting::Compact));
        QCOMPARE(FileBytes::read(path), QByteArray("[1]"));
        // The new content is shorter than the old, 2 bytes against 3, so a file overwritten
        // without being cut would still end in a leftover character.
        QVERIFY(JSONFile::write(JSONValue::array(), path, JSONFile::Formatting::Pretty));
        QCOMPARE(FileBytes::read(path), QByteArray("[]"));
        // No temporary file is left behind.
        QCOMPARE(QDir(AppSupport::baseDirectory()).entryList(QDir::Files),
                 QStringList{QStringLiteral("power-mode.json")});
    }

    void aValueThatCannotBeEncodedLeavesTheOldFile_data()
    {
        QTest::addColumn<double>("number");
        // JSON has no notation for NaN or infinity, so encoding has to fail instead of inventing
        // one.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    }

    void aValueThatCannotBeEncodedLeavesTheOldFile()
    {
        QFETCH(double, number);
        TempHome home;
        const QString path = AppSupport::fileURL(QStringLiteral("history.json"));
        QVERIFY(FileBytes::write(path, "[\"old\"]"));
        JSONValue record = JSONValue::object();
        record.insert(QStringLiteral("value"), number);
        // The bad number sits inside an object inside an array, so the failure has to travel up
        // from the inner value to the caller.
        const auto status =
                JSONFile::write(JSONValue::array({record}), path, JSONFile::Formatting::Compact);
        QVERIFY(!status);
        QCOMPARE(status.error().kind(), JSONFileError::Kind::Encoding);
        // The old content survives because a value that cannot be encoded must be noticed before
        // the target file is touched.
        QCOMPARE(FileBytes::read(path), QByteArray("[\"old\"]"));
    }

    void writeReportsAFolderThatCannotBeMade()
    {
        TempHome home;
        // A regular file takes the place of the parent folder, so no folder can be created there.
        // The error must be Folder, which keeps this case apart from a failed Write.
        const QString blocker = home.path() + QStringLiteral("/blocker");
        QVERIFY(FileBytes::write(blocker, "a file where a folder should be"));
        const auto status = JSONFile::write(JSONValue::array(), blocker + QStringLiteral("/x.json"),
                                            JSONFile::Formatting::Compact);
        QVERIFY(!status);
        QCOMPARE(status.error().kind(), JSONFileError::Kind::Folder);
    }

    void aWriteCutShortLeavesTheOldFile()
    {
        TempHome home;
        const QString path = AppSupport::fileURL(QStringLiteral("dictionary.json"));
        QVERIFY(FileBytes::write(path, "[\"old\"]"));
        // Declared outside the block so that the result outlives the limit; the checks then run
        // with normal file access.
        Status<JSONFileError> status;
        {
            FileSizeLimit limit(16); // the disk is full after 16 bytes
            // If the limit could not be set, the write would succeed and the test would prove
            // nothing about a full disk.
            QVERIFY(limit.isActive());
            // The encoded text has 100 characters plus two quotes and two brackets, 104 bytes in
            // all, so it cannot fit into 16.
            status = JSONFile::write(JSONValue::array({QString(100, QLatin1Char('x'))}), path,
                                     JSONFile::Formatting::Compact);
        }
        QVERIFY(!status);
        QCOMPARE(status.error().kind(), JSONFileError::Kind::Write);
        QCOMPARE(FileBytes::read(path), QByteArray("[\"old\"]"));
        // Only the old file may remain; a half-written temporary file would make the count 2.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);
    }

    void readTellsMissingFromUnusable()
    {
        TempHome home;
        const QString path = home.path() + QStringLiteral("/file.json");
        // A file that is not there has its own kind, so a caller can tell a first start from
        // damaged data.
        QCOMPARE(JSONFile::read(path).error().kind(), JSONFileError::Kind::Missing);
        // The array is never closed, as in a file that was cut off.
        QVERIFY(FileBytes::write(path, "[1,"));
        QCOMPARE(JSONFile::read(path).error().kind(), JSONFileError::Kind::Parse);
        QVERIFY(FileBytes::write(path, "[1,2]"));
        QCOMPARE(JSONFile::read(path).value().toArray().size(), 2);
        // The path exists but is a folder, so it cannot be opened as a file; that must be reported
        // as Read and not as Missing.
        const QString folder = home.path() + QStringLiteral("/folder.json");
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(JSONFile::read(folder).error().kind(), JSONFileError::Kind::Read);
    }

    void uuidText()
    {
        const QUuid uuid =
                QUuid::fromString(QStringLiteral("6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
        // Written in upper case and without braces, unlike QUuid::toString, which by default gives
        // lower case with braces. Reading accepts either case.
        QCOMPARE(JSONFile::uuidText(uuid), QStringLiteral("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
        QCOMPARE(JSONFile::uuidFromText(QStringLiteral("6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")),
                 uuid);
        QCOMPARE(JSONFile::uuidFromText(QStringLiteral("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")),
                 uuid);
        // Only the plain hyphenated form counts. QUuid itself would accept the braces, so the
        // stricter check has to come from uuidFromText. The other inputs lack hyphens, contain the
        // non-hex digit g, are empty or end in a line break.
        for (const char *bad :
             {"{6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}", "6f1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d",
              "6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g", "", "6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d\n"})
            QVERIFY2(!JSONFile::uuidFromText(QString::fromLatin1(bad)), bad);
    }

    void dateTextIsWholeSecondsInUtc()
    {
        // Summer time started in Berlin that night, so 03:30:15 is two hours ahead of UTC and
        // becomes 01:30:15Z. The 987 ms are cut off, not rounded up to 16 seconds.
        const QDateTime berlin(QDate(2024, 3, 31), QTime(3, 30, 15, 987),
                               QTimeZone("Europe/Berlin"));
        QCOMPARE(JSONFile::dateText(berlin), QStringLiteral("2024-03-31T01:30:15Z"));
        const auto read = JSONFile::dateFromText(QStringLiteral("2024-03-31T01:30:15Z"));
        QVERIFY(read);
        QCOMPARE(read->toSecsSinceEpoch(), berlin.toSecsSinceEpoch());
        // The date read back must be in UTC as well as denote the same instant.
        QCOMPARE(read->offsetFromUtc(), 0);
    }

    void dateTextIsReadStrictly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction") << QStringLiteral("2024-03-31T01:30:15.500Z");
        // This is the same instant as 01:30:15Z, but only the form with Z is accepted.
        QTest::newRow("offset") << QStringLiteral("2024-03-31T03:30:15+02:00");
        QTest::newRow("no zone") << QStringLiteral("2024-03-31T01:30:15");
        QTest::newRow("lower-case z") << QStringLiteral("2024-03-31T01:30:15z");
        QTest::newRow("date only") << QStringLiteral("2024-03-31");
        // 2023 is not a leap year, so the text has the right shape but names no real date.
        QTest::newRow("no such day") << QStringLiteral("2023-02-29T00:00:00Z");
        // ISO 8601 knows 24:00 as the end of a day; here it is refused.
        QTest::newRow("hour 24") << QStringLiteral("2024-03-31T24:00:00Z");
        QTest::newRow("trailing line break") << QStringLiteral("2024-03-31T01:30:15Z\n");
        // The year is written in Arabic-Indic digits, which QChar::isDigit also counts as digits,
        // so a check has to ask for 0 to 9.
        QTest::newRow("other digits") << QStringLiteral("٢٠٢٤-03-31T01:30:15Z");
    }

    void dateTextIsReadStrictly()
    {
        QFETCH(QString, text);
        QVERIFY(!JSONFile::dateFromText(text));
    }

    void objectReaderIsStrict_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure"); // empty: reads
        // Unknown keys are ignored, and null for the optional field counts as absent.
        QTest::newRow("all present, extra key, any order") << QByteArray(
                R"({"extra":1,"n":5,"s":"x","o":null,"id":"6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","d":"2024-01-01T00:00:00Z"})")
                                                           << QString();
        // 5.0 has a whole value and is read as 5, while 5.5 in a later row is refused. This row
        // also leaves out the optional key entirely.
        QTest::newRow("whole number written with a fraction part") << QByteArray(
                R"({"n":5.0,"s":"x","id":"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","d":"2024-01-01T00:00:00Z"})")
                                                                   << QString();
        QTest::newRow("missing string") << QByteArray(
                R"({"n":5,"id":"6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","d":"2024-01-01T00:00:00Z"})")
                                        << QStringLiteral("\"s\": missing");
        QTest::newRow("integer as string") << QByteArray(
                R"({"n":"5","s":"x","id":"6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","d":"2024-01-01T00:00:00Z"})")
                                           << QStringLiteral("\"n\": not an integer");
        QTest::newRow("fraction") << QByteArray(
                R"({"n":5.5,"s":"x","id":"6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","d":"2024-01-01T00:00:00Z"})")
                                  << QStringLiteral("\"n\": not an integer");
        // Optional excuses a missing or null value, not one of the wrong type.
        QTest::newRow("optional of the wrong type") << QByteArray(
                R"({"n":5,"s":"x","o":3,"id":"6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","d":"2024-01-01T00:00:00Z"})")
                                                    << QStringLiteral("\"o\": not a string");
        QTest::newRow("bad uuid") << QByteArray(
                R"({"n":5,"s":"x","id":"nope","d":"2024-01-01T00:00:00Z"})")
                                  << QStringLiteral("\"id\": not a UUID");
        QTest::newRow("date with fraction") << QByteArray(
                R"({"n":5,"s":"x","id":"6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","d":"2024-01-01T00:00:00.5Z"})")
                                            << QStringLiteral(
                                                       "\"d\": not a UTC date with whole seconds");
    }

    void objectReaderIsStrict()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        JSONObjectReader reader(QJsonDocument::fromJson(json).object());
        // The fields are read without a check after each one: the reader remembers a failure, and
        // the caller asks for it once at the end.
        const qint64 number = reader.integer(QStringLiteral("n"));
        const QString text = reader.string(QStringLiteral("s"));
        const auto optional = reader.optionalString(QStringLiteral("o"));
        const QUuid id = reader.uuid(QStringLiteral("id"));
        const QDateTime date = reader.date(QStringLiteral("d"));
        QCOMPARE(reader.failure(), failure);
        // After a failure the values read above mean nothing, so they are only compared when
        // failure() is empty.
        if (!failure.isEmpty())
            return;
        QCOMPARE(number, 5);
        QCOMPARE(text, QStringLiteral("x"));
        QVERIFY(!optional);
        // Comparing the text form lets one expected value serve both rows, although one spells the
        // UUID in lower case and the other in upper case.
        QCOMPARE(JSONFile::uuidText(id), QStringLiteral("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
        QCOMPARE(date, QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()));
    }
};

QTEST_GUILESS_MAIN(TestJSONFile)
#include "TestJSONFile.moc"
