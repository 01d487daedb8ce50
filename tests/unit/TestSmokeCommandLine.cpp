/*
 * Checks the lookup of a flag and its value in an argument list, and the text made from an elapsed
 * time. One table drives the flag checks: each row is asked both whether the flag occurs and which
 * value follows it. The time check takes a stamp, really sleeps and then reads the seconds back.
 */
#include "app/selftest/SmokeCommandLine.h"

#include <QRegularExpression>
#include <QTest>

#include <thread>

using namespace std::chrono_literals;

class TestSmokeCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flagValue_data();
    void flagValue();
    void secondsHaveTwoDecimals();
};

void TestSmokeCommandLine::flagValue_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value"); // null: none

    const QString none;
    QTest::newRow("value") << QStringList{"vexlo", "--smoke-stt", "a.wav"} << true << "a.wav";
    // Present and having a value are separate answers: here contains() is true while value()
    // returns nothing.
    QTest::newRow("last argument") << QStringList{"vexlo", "--smoke-stt"} << true << none;
    // Only the first occurrence counts, also when a later one has a value.
    QTest::newRow("first occurrence last of its kind")
            << QStringList{"vexlo", "--smoke-stt", "a.wav", "--smoke-stt", "b.wav"} << true
            << "a.wav";
    QTest::newRow("value looks like a flag")
            << QStringList{"vexlo", "--smoke-stt", "--stt-provider"} << true << "--stt-provider";
    // An empty string literal becomes an empty but non-null QString, so this row expects a value
    // that is empty, unlike the rows with none.
    QTest::newRow("empty value") << QStringList{"vexlo", "--smoke-stt", ""} << true << "";
    QTest::newRow("equals sign") << QStringList{"vexlo", "--smoke-stt=a.wav"} << false << none;
    QTest::newRow("prefix only") << QStringList{"vexlo", "--smoke-st", "a.wav"} << false << none;
    QTest::newRow("other case") << QStringList{"vexlo", "--SMOKE-STT", "a.wav"} << false << none;
}

void TestSmokeCommandLine::flagValue()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, present);
    QFETCH(QString, value);

    const QString flag = QStringLiteral("--smoke-stt");
    QCOMPARE(SmokeCommandLine::contains(arguments, flag), present);
    const std::optional<QString> found = SmokeCommandLine::value(flag, arguments);
    // The column's null state stands for "no value", so isNull() is needed here; isEmpty() would
    // confuse it with the empty value row.
    QCOMPARE(found.has_value(), !value.isNull());
    if (found)
        QCOMPARE(*found, value);
}

void TestSmokeCommandLine::secondsHaveTwoDecimals()
{
    const SmokeCommandLine::TimeStamp start = SmokeCommandLine::now();
    std::this_thread::sleep_for(30ms);
    const QString seconds = SmokeCommandLine::secondsSince(start);
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]{2}$")).match(seconds).hasMatch(),
             qPrintable(seconds));
    // sleep_for() blocks for at least 30 ms, so the shortest text possible is "0.03".
    QVERIFY(seconds.toDouble() >= 0.03);
}

QTEST_GUILESS_MAIN(TestSmokeCommandLine)
#include "TestSmokeCommandLine.moc"
