/*
 * Follows week numbers from the calendar's arithmetic up to the chart's labels. A Calendar is
 * built from a time zone, the first day of the week and the fewest days the first week of a year
 * must have; IcuWeekRules finds the last two for a locale, and setRegionWeekRules hands them to
 * Calendar::current(). The history tests instead give a store its own calendar and a fixed clock,
 * and the chart model reads its weeks from that store. The region rules are shared by the whole
 * process, so they are cleared after each test.
 */
#include "platform/icu/IcuWeekRules.h"
#include "storage/TranscriptionStore.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "ui/dashboard/home/WeeklyChartModel.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

// Week numbers follow the region's week rules, the same calendar that cuts the history into
// weeks, and never the application language.
namespace {

const QTimeZone berlin("Europe/Berlin");

// The time is stored as UTC, so the day can differ from the one in Berlin: Monday 00:30 there on
// 10 March 2025 is Sunday 23:30 UTC. The right week comes out only if the calendar converts back
// to its own zone.
TranscriptionEntry entryAt(const QDateTime &timestamp, qint64 words)
{
    TranscriptionEntry entry;
    entry.id = QUuid::createUuid();
    entry.text = QStringLiteral("x");
    entry.timestamp = timestamp.toUTC();
    entry.language = QStringLiteral("de");
    entry.wordCount = words;
    return entry;
}

// Reads the numbers through data() and the role, the way a view does.
QList<int> weekNumbers(const WeeklyChartModel &model)
{
    QList<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row)
        numbers.append(model.data(model.index(row), WeeklyChartModel::WeekNumberRole).toInt());
    return numbers;
}

QList<qint64> words(const WeeklyChartModel &model)
{
    QList<qint64> result;
    for (const WeeklyWordCount &week : model.weeks())
        result.append(week.words);
    return result;
}

} // namespace

class TestWeekNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the local time zone for the process, whatever the machine uses. The C library is
        // told to read TZ again by tzset().
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    // Runs after each data row too, so the rules set by one locale do not reach the next row or a
    // later test.
    void cleanup() { Calendar::setRegionWeekRules(std::nullopt); }

    void weekOfYear_data()
    {
        QTest::addColumn<Qt::DayOfWeek>("firstDay");
        QTest::addColumn<int>("minimalDays");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("week");

        // This day is a Friday. Its week, begun on Monday, has three days in 2021, fewer than
        // four, and so still belongs to 2020.
        QTest::newRow("Monday/4: 1 January 2021 ends 2020's week 53")
                << Qt::Monday << 4 << QDate(2021, 1, 1) << 53;
        QTest::newRow("Monday/4: 4 January 2021 starts week 1")
                << Qt::Monday << 4 << QDate(2021, 1, 4) << 1;
        // This Monday's week runs to Sunday 5 January and has five days in 2025, which is enough
        // to make it week 1 while the date is still in December.
        QTest::newRow("Monday/4: 30 December 2024 is week 1 of 2025")
                << Qt::Monday << 4 << QDate(2024, 12, 30) << 1;
        QTest::newRow("Monday/4: 29 December 2024 is week 52")
                << Qt::Monday << 4 << QDate(2024, 12, 29) << 52;
        // Week 1 begins on 30 December 2024, and the Monday of this week, 10 March, is 70 days
        // later: ten full weeks, so this is week 11.
        QTest::newRow("Monday/4: 14 March 2025") << Qt::Monday << 4 << QDate(2025, 3, 14) << 11;
        // The same Friday as in the first row. With a minimum of one day, the week holding 1
        // January is week 1.
        QTest::newRow("Sunday/1: 1 January 2021 is week 1")
                << Qt::Sunday << 1 << QDate(2021, 1, 1) << 1;
        // This Sunday's week ends on Saturday 1 January 2022, and that one day is enough. The day
        // before, in the next row, still counts for 2021.
        QTest::newRow("Sunday/1: 26 December 2021 is week 1 of 2022")
                << Qt::Sunday << 1 << QDate(2021, 12, 26) << 1;
        QTest::newRow("Sunday/1: 25 December 2021 is week 52")
                << Qt::Sunday << 1 << QDate(2021, 12, 25) << 52;
        QTest::newRow("Monday/1: 1 January 2021 is week 1")
                << Qt::Monday << 1 << QDate(2021, 1, 1) << 1;
        QTest::newRow("Saturday/1: 1 January 2022 is week 1")
                << Qt::Saturday << 1 << QDate(2022, 1, 1) << 1;
    }

    void weekOfYear()
    {
        QFETCH(Qt::DayOfWeek, firstDay);
        QFETCH(int, minimalDays);
        QFETCH(QDate, day);
        QFETCH(int, week);
        QCOMPARE(Calendar(berlin, firstDay, minimalDays).weekOfYear(day), week);
    }

    void regionRulesFromIcu_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Qt::DayOfWeek>("firstDay");
        QTest::addColumn<int>("minimalDays");

        QTest::newRow("Germany") << "de_DE" << Qt::Monday << 4;
        QTest::newRow("United Kingdom") << "en_GB" << Qt::Monday << 4;
        QTest::newRow("United States") << "en_US" << Qt::Sunday << 1;
        QTest::newRow("Brazil") << "pt_BR" << Qt::Sunday << 1;
        QTest::newRow("Egypt") << "ar_EG" << Qt::Saturday << 1;
        // No region: none, not ICU's root rules.
        QTest::newRow("C locale") << "C" << Qt::Monday << 0;
    }

    void regionRulesFromIcu()
    {
        QFETCH(QString, locale);
        QFETCH(Qt::DayOfWeek, firstDay);
        QFETCH(int, minimalDays);

        const std::optional<Calendar::WeekRules> rules = IcuWeekRules::forLocale(locale);
        // A zero in the table marks the row that expects no rules at all; its first day is just a
        // filler and is not compared.
        if (minimalDays == 0) {
            QVERIFY(!rules);
            return;
        }
        QVERIFY(rules);
        QCOMPARE(rules->firstDayOfWeek, firstDay);
        QCOMPARE(rules->minimalDaysInFirstWeek, minimalDays);

        // The rules must be set before current() is called, as the calendar it returns is the one
        // compared.
        Calendar::setRegionWeekRules(rules);
        const Calendar current = Calendar::current();
        QCOMPARE(current.firstDayOfWeek(), firstDay);
        QCOMPARE(current.minimalDaysInFirstWeek(), minimalDays);
    }

    // Sunday 23:30 and Monday 00:30 in Berlin: two weeks where weeks start on Monday, one
    // where they start on Sunday, in the history's weeks and in their numbers alike.
    void aWeekendNightInTheHistoryAndTheLabels_data()
    {
        QTest::addColumn<Qt::DayOfWeek>("firstDay");
        QTest::addColumn<int>("minimalDays");
        QTest::addColumn<QList<qint64>>("words");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<int>>("entryWeeks");

        // The three weeks start on 24 February, 3 March and 10 March. The 3 words of Sunday fall
        // into week 10 and the 5 of Monday into week 11.
        QTest::newRow("Monday/4") << Qt::Monday << 4 << QList<qint64>{0, 3, 5}
                                  << QList<int>{9, 10, 11} << QList<int>{10, 11};
        // Here the weeks start on 23 February, 2 March and 9 March, so both entries fall into the
        // last one: 3 + 5 = 8.
        QTest::newRow("Sunday/1") << Qt::Sunday << 1 << QList<qint64>{0, 0, 8}
                                  << QList<int>{9, 10, 11} << QList<int>{11, 11};
    }

    void aWeekendNightInTheHistoryAndTheLabels()
    {
        QFETCH(Qt::DayOfWeek, firstDay);
        QFETCH(int, minimalDays);
        QFETCH(QList<qint64>, words);
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, entryWeeks);

        const QDateTime sunday(QDate(2025, 3, 9), QTime(23, 30), berlin);
        const QDateTime monday(QDate(2025, 3, 10), QTime(0, 30), berlin);
        const QDateTime now(QDate(2025, 3, 14), QTime(10, 0), berlin);
        const Calendar calendar(berlin, firstDay, minimalDays);
        // The clock is fixed on Friday 14 March, so that the last week of the chart does not
        // depend on the day the test runs.
        TranscriptionStore store(
                QList<TranscriptionEntry>{entryAt(monday, 5), entryAt(sunday, 3)},
                [now] { return now; }, calendar);

        WeeklyChartModel model;
        model.setWeekCount(3);
        model.setStore(&store);
        // The fetched list hides the helper of the same name, so the helper is called with a
        // leading "::".
        QCOMPARE(::words(model), words);
        QCOMPARE(weekNumbers(model), numbers);
        QCOMPARE((QList<int>{calendar.weekOfYear(calendar.day(sunday)),
                             calendar.weekOfYear(calendar.day(monday))}),
                 entryWeeks);

        // The model follows the store.
        store.add(entryAt(now, 2));
        // Adding the entry is enough to update the model, with no second setStore call: 5 + 2 = 7
        // in the first row and 8 + 2 = 10 in the second.
        QCOMPARE(model.thisWeek(), words.last() + 2);
    }

    void theLanguageChangesTheLabelNotTheNumber()
    {
        const QDateTime now(QDate(2025, 3, 14), QTime(10, 0), berlin);
        TranscriptionStore store(
                QList<TranscriptionEntry>{}, [now] { return now; }, Calendar(berlin, Qt::Monday, 4));
        WeeklyChartModel model;
        model.setWeekCount(2);
        model.setStore(&store);

        // The manager is shared by the whole process, so the language chosen last, English, stays
        // set after this test.
        LocalizationManager &manager = LocalizationManager::shared();
        QStringList labels;
        for (const AppLanguage language : {AppLanguage::de, AppLanguage::en}) {
            manager.setLanguage(language);
            // Asked again after each language change: the numbers must stay the same while the
            // label built from them changes.
            QCOMPARE(weekNumbers(model), (QList<int>{10, 11}));
            labels.append(L("home.weekly.kw", weekNumbers(model).last()));
        }
        QCOMPARE(labels, (QStringList{"KW 11", "W11"}));
    }
};

QTEST_GUILESS_MAIN(TestWeekNumbers)
#include "TestWeekNumbers.moc"
