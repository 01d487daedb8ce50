/*
 * Checks how a DictionaryEntry is turned into JSON and back, and that decoding refuses incomplete
 * or malformed objects with a message naming the key at fault.
 */
#include "storage/DictionaryEntry.h"
#include "support/JSONFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestDictionaryEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesInDeclarationOrder()
    {
        const DictionaryEntry entry{
                QUuid::fromString(QStringLiteral("6f1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")),
                QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")};
        // The id goes in as lower case and must come out as upper case without braces. The bytes
        // are compared as a whole, so the key order counts too.
        QCOMPARE(JSONFile::encode(entry.toJSON(), JSONFile::Formatting::Compact).value(),
                 QByteArray("{\"id\":\"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\"wrongWord\":"
                            "\"kubernetis\","
                            "\"correctWord\":\"Kubernetes\"}"));
        // The way back uses the sorted form, where correctWord comes first, so decoding must not
        // depend on the order of declaration.
        const auto decoded = DictionaryEntry::fromJSON(
                QJsonDocument::fromJson(
                        JSONFile::encode(entry.toJSON(), JSONFile::Formatting::PrettySortedKeys)
                                .value())
                        .object());
        QVERIFY(decoded);
        QCOMPARE(decoded.value().id, entry.id);
        QCOMPARE(decoded.value().wrongWord, entry.wrongWord);
        QCOMPARE(decoded.value().correctWord, entry.correctWord);
    }

    void everyKeyIsRequired_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no correctWord") << QByteArray(
                "{\"id\":\"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\"wrongWord\":\"a\"}")
                                        << QStringLiteral("\"correctWord\": missing");
        QTest::newRow("null wrongWord")
                << QByteArray("{\"id\":\"6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\"wrongWord\":null,"
                              "\"correctWord\":\"b\"}")
                << QStringLiteral("\"wrongWord\": not a string");
        // QUuid's own parser accepts braces, so decoding has to be stricter than that parser.
        QTest::newRow("braced id") << QByteArray("{\"id\":\"{6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"
                                                 "\",\"wrongWord\":\"a\",\"correctWord\":\"b\"}")
                                   << QStringLiteral("\"id\": not a UUID");
    }

    void everyKeyIsRequired()
    {
        QFETCH(QByteArray, json);
        // The inputs are valid JSON, so a failure comes from the entry's keys and not from the
        // parser.
        const auto decoded = DictionaryEntry::fromJSON(QJsonDocument::fromJson(json).object());
        QVERIFY(!decoded);
        // QTEST compares with the column of that name in the current row, here the full message.
        QTEST(decoded.error(), "failure");
    }
};

QTEST_GUILESS_MAIN(TestDictionaryEntry)
#include "TestDictionaryEntry.moc"
