/*
 * Checks an ordering of texts that ignores case and compares runs of digits by their value, as
 * version numbers need. Each row is compared in both directions, so swapping the sides must
 * exactly negate the result.
 */
#include "support/StandardCompare.h"

#include <QTest>

class TestStandardCompare : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void order_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("expected");
        // 10 is greater than 9, although character by character "1" sorts before "9".
        QTest::newRow("digit runs by value") << "1.10.0"
                                             << "1.9.2" << 1;
        QTest::newRow("last component by value") << "1.7.5"
                                                 << "1.7.10" << -1;
        QTest::newRow("leading zeros") << "v007"
                                       << "v7" << 0;
        QTest::newRow("case ignored") << "Model-B"
                                      << "model-b" << 0;
        QTest::newRow("letters") << "alpha"
                                 << "beta" << -1;
        QTest::newRow("a prefix sorts first") << "1.7"
                                              << "1.7.1" << -1;
        // These 20 digits exceed an unsigned 64-bit integer, and as doubles both would be equal,
        // so the digits themselves have to be compared.
        QTest::newRow("long numbers") << "20240101000000000001"
                                      << "20240101000000000002" << -1;
        QTest::newRow("empty") << ""
                               << "a" << -1;
    }

    void order()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, expected);
        // The result is exactly -1, 0 or 1, not just some number with the right sign.
        QCOMPARE(Text::standardCompare(left, right), expected);
        QCOMPARE(Text::standardCompare(right, left), -expected);
    }
};

QTEST_GUILESS_MAIN(TestStandardCompare)
#include "TestStandardCompare.moc"
