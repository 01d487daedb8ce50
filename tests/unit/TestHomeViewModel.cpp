/*
 * Checks the figures in two stages. The static helpers for speed factor, streak chain and crumb
 * are called with plain values; then a HomeViewModel is attached to a store with a frozen clock
 * and watched while an entry is deleted and the language changes. The language lives in a shared
 * manager, so it is set back before each test.
 */
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "ui/dashboard/home/HomeViewModel.h"
#include "ui/theme/Quib.h"

#include <QSignalSpy>
#include <QTest>

#include <clocale>

// The home page's figures: the speed factor's form whatever the C locale says, the streak chain
// from the streak number alone, the date crumb in the interface language, and a model that
// follows the store and the language.
class TestHomeViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and data row, so the switch to English in the last test
    // can't reach another one.
    void init() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    void speedFactor_data()
    {
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("speechMs");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no speaking time") << qint64(500) << qint64(0) << "—";
        QTest::newRow("no words") << qint64(0) << qint64(60000) << "—";
        // The factor is words per minute divided by 40, so 40 words in 60000 ms give exactly 1,0.
        QTest::newRow("exactly typing speed") << qint64(40) << qint64(60000) << "1,0×";
        // 99 words in 2.5 minutes are 39.6 a minute, a factor of 0.99. That would round to 1,0, so
        // the lower limit is applied before rounding.
        QTest::newRow("just below") << qint64(99) << qint64(150000) << "—";
        // 326 words in 2.5 minutes are 130.4 a minute; divided by 40 that is 3.26, shown as 3,3.
        QTest::newRow("rounded to one decimal") << qint64(326) << qint64(150000) << "3,3×";
        QTest::newRow("no grouping") << qint64(49380) << qint64(60000) << "1234,5×";
        // 1.25 lies on the half, 1.35 just above it in binary: printf rounds the exact value.
        QTest::newRow("half to even") << qint64(50) << qint64(60000) << "1,2×";
        QTest::newRow("binary above the half") << qint64(54) << qint64(60000) << "1,4×";
    }

    void speedFactor()
    {
        QFETCH(qint64, words);
        QFETCH(qint64, speechMs);
        QFETCH(QString, expected);

        QCOMPARE(HomeViewModel::speedFactorText(words, speechMs), expected);
        // A C locale with a decimal comma changes nothing (where the system has one).
        const QByteArray before = std::setlocale(LC_NUMERIC, nullptr);
        // Returns null and leaves the locale as it was when the system doesn't have this one, in
        // which case the second comparison is skipped.
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            QCOMPARE(HomeViewModel::speedFactorText(words, speechMs), expected);
            std::setlocale(LC_NUMERIC, before.constData());
        }
    }

    void streakChain_data()
    {
        QTest::addColumn<int>("streak");
        // Heights and fill opacities of the bars from the left; the rest are 4 high and empty.
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<QList<double>>("opacities");
        QTest::addColumn<QString>("unitKey");

        // Zero takes the plural key, as do two and more; a streak of exactly one has its own.
        QTest::newRow("none") << 0 << QList<double>{} << QList<double>{}
                              << "home.stats.streak.days";
        QTest::newRow("today only")
                << 1 << QList<double>{16} << QList<double>{1} << "home.stats.streak.day";
        // Height is 5 + 11 · (1 − daysAgo / 2) and opacity 0.42 + 0.45 · (1 − daysAgo / 2), so
        // yesterday gets 10.5 and 0.645. Today is set to full opacity outside the formula.
        QTest::newRow("two days") << 2 << QList<double>{10.5, 16} << QList<double>{0.645, 1}
                                  << "home.stats.streak.days";
        QTest::newRow("three days") << 3 << QList<double>{8.667, 12.333, 16}
                                    << QList<double>{0.57, 0.72, 1} << "home.stats.streak.days";
        QList<double> full;
        QList<double> fullOpacities;
        // A streak of 40 fills the chain and is scaled over its twelve bars, not over 40 days: the
        // oldest is 5 + 11 / 12, about 5.92, high. The divisor has to be 12.0, since integer
        // division would give 0 for every daysAgo here.
        for (int daysAgo = 11; daysAgo >= 0; --daysAgo) {
            full.append(5 + 11 * (1 - daysAgo / 12.0));
            fullOpacities.append(daysAgo == 0 ? 1 : 0.42 + 0.45 * (1 - daysAgo / 12.0));
        }
        QTest::newRow("longer than the chain")
                << 40 << full << fullOpacities << "home.stats.streak.days";
    }

    void streakChain()
    {
        QFETCH(int, streak);
        QFETCH(QList<double>, heights);
        QFETCH(QList<double>, opacities);
        QFETCH(QString, unitKey);

        const QList<StreakBar> bars = HomeViewModel::streakChain(streak);
        QCOMPARE(bars.size(), 12);
        // The lists hold just the bars in the streak, which sit at the right end. For a streak of
        // three, empty is 9 and bar 9 reads heights.at(0).
        const qsizetype empty = 12 - heights.size();
        for (qsizetype index = 0; index < 12; ++index) {
            const StreakBar &bar = bars.at(index);
            // Today's bar is outlined whatever the streak, even at zero when its fill is empty.
            QCOMPARE(bar.outlined, index == 11);
            QCOMPARE(bar.inStreak, index >= empty);
            if (index < empty) {
                QCOMPARE(bar.height, 4.0);
                QCOMPARE(bar.fill, Quib::heatmapLevels().first());
                // Leaves before index - empty, which is negative here, is used on the lists.
                continue;
            }
            // The table's values are rounded to three decimals, so the comparison allows for that.
            QVERIFY2(qAbs(bar.height - heights.at(index - empty)) < 0.005,
                     qPrintable(QString::number(bar.height)));
            QVERIFY2(qAbs(bar.fill.alphaF() - opacities.at(index - empty)) < 0.005,
                     qPrintable(QString::number(bar.fill.alphaF())));
            const QColor hue = index == 11 ? Quib::brandMint() : Quib::brandPrimary();
            // rgb() leaves the alpha out, so this compares the hue alone; the opacity was checked
            // above.
            QCOMPARE(bar.fill.rgb(), hue.rgb());
        }
        QCOMPARE(HomeViewModel::streakUnitKey(streak), unitKey);
    }

    void crumb_data()
    {
        // The locale code goes straight to crumbText, without the application language, which is
        // how French can be covered as well.
        QTest::addColumn<QString>("localeCode");
        QTest::addColumn<QString>("expected");

        QTest::newRow("German") << "de" << QStringLiteral("FREITAG · 14. MÄRZ");
        QTest::newRow("English") << "en" << QStringLiteral("FRIDAY · 14. MARCH");
        QTest::newRow("French") << "fr" << QStringLiteral("VENDREDI · 14. MARS");
    }

    void crumb()
    {
        QFETCH(QString, localeCode);
        QFETCH(QString, expected);

        // 23:30 in UTC is already the next day in Berlin.
        const QDateTime now(QDate(2025, 3, 13), QTime(23, 30), Qt::UTC);
        QCOMPARE(HomeViewModel::crumbText(now, QTimeZone("Europe/Berlin"), localeCode), expected);
    }

    // Every figure once per change of the entries or the language, from the store as it is.
    void followsTheStoreAndTheLanguage()
    {
        const QTimeZone berlin("Europe/Berlin");
        const QDateTime now(QDate(2025, 3, 14), QTime(10, 0), berlin);
        // The word count is set by hand and has nothing to do with the placeholder text, so large
        // totals need no long texts.
        const auto entry = [&](qint64 words, qint64 ms, const QDateTime &at) {
            TranscriptionEntry made;
            made.id = QUuid::createUuid();
            made.text = QStringLiteral("…");
            made.timestamp = at;
            made.language = QStringLiteral("de");
            made.wordCount = words;
            made.durationMs = ms;
            return made;
        };
        const TranscriptionEntry today = entry(1234, 30000, now.addSecs(-600));
        // 998766 and today's 1234 make exactly 1000000, which reaches the last milestone, while
        // the deletion below leaves a total between two milestones.
        const TranscriptionEntry yesterday = entry(998766, 600000, now.addDays(-1));
        TranscriptionStore store(
                QList<TranscriptionEntry>{today, yesterday}, [now] { return now; },
                Calendar(berlin, Qt::Monday, 4));
        HomeViewModel model;
        // Attached before setStore, so the signal from setting the store is counted too.
        QSignalSpy changes(&model, &HomeViewModel::figuresChanged);
        model.setStore(&store);
        QCOMPARE(changes.size(), 1);

        QCOMPARE(model.crumb(), QStringLiteral("FREITAG · 14. MÄRZ"));
        QCOMPARE(model.todayWords(), QStringLiteral("1.234"));
        QCOMPARE(model.todayDictations(), QStringLiteral("1"));
        QCOMPARE(model.todayActive(), QStringLiteral("30s"));
        QCOMPARE(model.wordsTotal(), QStringLiteral("1M"));
        QCOMPARE(model.wordsCaption(), L(QStringLiteral("home.stats.words.allreached")));
        QCOMPARE(model.streak(), 2);
        QCOMPARE(model.streakUnit(), QStringLiteral("Tage"));

        // The 1234 words left lie past the first milestone and 8766 short of 10k. They took 30
        // seconds, so 2468 a minute over 40 gives the factor 61,7. The model must pick this up
        // without a second setStore.
        store.deleteEntry(yesterday.id);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(model.wordsTotal(), QStringLiteral("1,2k"));
        QCOMPARE(model.wordsCaption(),
                 L(QStringLiteral("home.stats.words.remaining"), QStringLiteral("8.766"),
                   QStringLiteral("10k")));
        QVERIFY(model.wordsCaption().contains(QStringLiteral("8.766")));
        QCOMPARE(model.streak(), 1);
        QCOMPARE(model.streakUnit(), QStringLiteral("Tag"));
        QCOMPARE(model.speedFactor(), QStringLiteral("61,7×"));

        // Words follow the language, numbers don't: crumb and unit turn English while "8.766" and
        // "1,2k" keep their German separators.
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        QCOMPARE(model.crumb(), QStringLiteral("FRIDAY · 14. MARCH"));
        QCOMPARE(model.streakUnit(), QStringLiteral("day"));
        QVERIFY(model.wordsCaption().contains(QStringLiteral("8.766")));
        QCOMPARE(model.wordsTotal(), QStringLiteral("1,2k"));
    }
};

QTEST_MAIN(TestHomeViewModel)
#include "TestHomeViewModel.moc"
