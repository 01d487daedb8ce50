/*
 * Runs three number formatters, grouped, compact and duration, over one table of values and
 * expected strings. The table is crossed with two application languages, and before each call the
 * test sets both that language and Qt's default locale. A formatter that leaned on either would
 * pass under German and fail under English.
 */
#include "support/LocalizationManager.h"
#include "ui/dashboard/home/HomeFormat.h"

#include <QLocale>
#include <QTest>

#include <limits>

// The home page's number forms keep German separators and fixed unit letters whatever the
// application language and the default locale are.
class TestHomeFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // formats() changes the default locale for the whole process, so it is set to C once the rows
    // are done.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void formats_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<AppLanguage>("language");

        // Compact drops the decimal for exact multiples (1000 is "1k", 1001 "1,0k") and picks the
        // unit before rounding, so 999999 stays in thousands as "1000,0k". Halves go to the even
        // digit: 2450 gives "2,4k", though 2.45 as a double lies just above the half and printf
        // would give 2.5. Negative values keep their plain digits. Durations are milliseconds cut
        // down, not rounded, with negatives as "0s"; hours swallow the seconds and don't roll into
        // days, so 90000000 is "25h 0m".
        const QList<std::tuple<const char *, qint64, const char *>> rows{
                {"grouped", 0, "0"},
                {"grouped", 999, "999"},
                {"grouped", 1000, "1.000"},
                {"grouped", 1234567, "1.234.567"},
                {"grouped", -1234, "-1.234"},
                {"grouped", -999, "-999"},
                {"grouped", std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808"},
                {"compact", 0, "0"},
                {"compact", 999, "999"},
                {"compact", 1000, "1k"},
                {"compact", 1001, "1,0k"},
                {"compact", 1500, "1,5k"},
                {"compact", 1250, "1,2k"},
                {"compact", 2450, "2,4k"},
                {"compact", 12345, "12,3k"},
                {"compact", 250000, "250k"},
                {"compact", 999999, "1000,0k"},
                {"compact", 1000000, "1M"},
                {"compact", 2500000, "2,5M"},
                {"compact", 1234567890, "1234,6M"},
                {"compact", -5000, "-5000"},
                {"compact", std::numeric_limits<qint64>::min(), "-9223372036854775808"},
                {"compact", std::numeric_limits<qint64>::max(), "9223372036854,8M"},
                {"duration", -5, "0s"},
                {"duration", 0, "0s"},
                {"duration", 999, "0s"},
                {"duration", 59999, "59s"},
                {"duration", 60000, "1m 0s"},
                {"duration", 3599999, "59m 59s"},
                {"duration", 3600000, "1h 0m"},
                {"duration", 5430000, "1h 30m"},
                {"duration", 90000000, "25h 0m"},
        };
        for (const AppLanguage language : {AppLanguage::de, AppLanguage::en}) {
            for (const auto &[form, value, expected] : rows)
                QTest::addRow("%s %s(%lld)", qPrintable(rawValue(language)), form, value)
                        << QString::fromLatin1(form) << value << QString::fromUtf8(expected)
                        << language;
        }
    }

    void formats()
    {
        QFETCH(QString, form);
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        QFETCH(AppLanguage, language);

        LocalizationManager::shared().setLanguage(language);
        QLocale::setDefault(
                QLocale(language == AppLanguage::en ? QLocale::English : QLocale::German));
        // An unknown form name falls through to duration, so a new formatter needs its own branch
        // here.
        const QString text = form == u"grouped" ? HomeFormat::grouped(value)
                : form == u"compact"            ? HomeFormat::compact(value)
                                                : HomeFormat::duration(value);
        QCOMPARE(text, expected);
    }
};

QTEST_GUILESS_MAIN(TestHomeFormat)
#include "TestHomeFormat.moc"
