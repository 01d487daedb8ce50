/*
 * Gives MilestonesPageModel small histories and checks the figures and texts it derives from them.
 * Entries go into a TranscriptionStore whose clock stands still, setStore() hands that store to a
 * model, and the getters are read back. The model receives a bare pointer, so the store is
 * declared first and outlives it. The language and the resource folders are shared by the whole
 * process: init() sets German before each test, and a test that moves the folders has to put them
 * back itself.
 */
#include "ui/dashboard/MilestonesPageModel.h"

#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/VexloResourceBundle.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

// The milestones page's figures over a real history store with a fixed clock in Berlin: the
// journey's fill and captions, the projection, the first day, and how the texts follow the
// store and the language.
namespace {

const QTimeZone berlin("Europe/Berlin");
// Built from the zone above, so the two must keep this order: globals in one file are initialised
// from top to bottom.
const QDateTime now(QDate(2025, 3, 14), QTime(10, 0), berlin);

// The word count is given directly and has nothing to do with the one-letter text, so a single
// entry can stand for thousands of words. The time is stored in UTC, which leaves finding the
// local day to the calendar.
TranscriptionEntry entry(const QDateTime &timestamp, qint64 words)
{
    TranscriptionEntry result;
    result.id = QUuid::createUuid();
    result.text = QStringLiteral("x");
    result.timestamp = timestamp.toUTC();
    result.language = QStringLiteral("de");
    result.wordCount = words;
    return result;
}

// The calendar settles in which zone a day ends and that weeks begin on Monday, on which the
// captions and the heatmap's rows depend.
std::unique_ptr<TranscriptionStore> storeOf(const QList<TranscriptionEntry> &entries)
{
    return std::make_unique<TranscriptionStore>(
            entries, [] { return now; }, Calendar(berlin, Qt::Monday));
}

// `words` dictated long ago, outside the fourteen days the rate looks at.
QList<TranscriptionEntry> oldWords(qint64 words)
{
    return {entry(now.addDays(-40), words)};
}

// Spells the states out so that a failed comparison can be read; whatever is neither reached nor
// next comes out as "later".
QStringList states(const MilestonesPageModel &model)
{
    QStringList result;
    for (const MilestonesPageModel::Node &node : model.nodes())
        result.append(node.state == MilestonesPageModel::NodeState::reached        ? "reached"
                              : node.state == MilestonesPageModel::NodeState::next ? "next"
                                                                                   : "later");
    return result;
}

} // namespace

class TestMilestonesPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    // The fill runs over the whole timeline, the track over the current segment only. The timeline
    // begins at the first node, so 999 words leave the fill at 0 while the track is at 0.999.
    void fillAndTrack_data()
    {
        QTest::addColumn<qint64>("words");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("track");

        QTest::newRow("nothing") << qint64(0) << 0.0 << 0.0;
        QTest::newRow("999") << qint64(999) << 0.0 << 0.999;
        QTest::newRow("exactly 1.000") << qint64(1000) << 0.0 << 0.0;
        // One node reached puts the fill at the first node, and half a segment adds half of one of
        // the six gaps.
        QTest::newRow("5.500") << qint64(5500) << 0.5 / 6 << 0.5;
        // Four nodes reached means three full gaps of six, 0.5, with nothing yet of the next
        // segment.
        QTest::newRow("four reached, segment 0") << qint64(50000) << 0.5 << 0.0;
        QTest::newRow("all reached") << qint64(1000000) << 1.0 << 1.0;
        QTest::newRow("beyond the last") << qint64(3000000) << 1.0 << 1.0;
    }

    void fillAndTrack()
    {
        QFETCH(qint64, words);
        QFETCH(double, fill);
        QFETCH(double, track);

        // Zero words becomes an empty history, not an entry with a count of zero.
        const auto store = storeOf(words > 0 ? oldWords(words) : QList<TranscriptionEntry>());
        MilestonesPageModel model;
        model.setStore(store.get());
        // Fractions such as 0.5 / 6 have no exact binary form, hence the small tolerance.
        QVERIFY(qAbs(model.fill() - fill) < 1e-9);
        QVERIFY(qAbs(model.trackFraction() - track) < 1e-9);
        QCOMPARE(model.complete(), words >= 1000000);
        if (model.complete()) {
            QCOMPARE(states(model), QStringList(7, QStringLiteral("reached")));
            QCOMPARE(model.counterText(), QString());
            QCOMPARE(model.projectionPlain(), QString());
        }
    }

    // Entries in no particular order; the running total passes 1.000 just after midnight in
    // Berlin, still the evening before in UTC.
    void reachedNodeShowsTheDayItWasReached()
    {
        // In order of time the total is 600 on 1 February and 1,100 at 00:30 on 4 March. That
        // moment is 23:30 on 3 March in UTC, so the caption "4. März" shows that the day is taken
        // in Berlin.
        const auto store =
                storeOf({entry(QDateTime(QDate(2025, 3, 5), QTime(9, 0), berlin), 300),
                         entry(QDateTime(QDate(2025, 2, 1), QTime(9, 0), berlin), 600),
                         entry(QDateTime(QDate(2025, 3, 4), QTime(0, 30), berlin), 500)});
        MilestonesPageModel model;
        model.setStore(store.get());

        QCOMPARE(states(model),
                 QStringList({"reached", "next", "later", "later", "later", "later", "later"}));
        QCOMPARE(model.nodes().at(0).caption, std::optional<QString>(QStringLiteral("4. März")));
        // Begins at 2 because node 1 is the next one, whose caption depends on the projection.
        for (qsizetype index = 2; index < model.nodes().size(); ++index)
            QCOMPARE(model.nodes().at(index).caption, std::nullopt);
        // The earliest entry by time, though it stands second in the list.
        QCOMPARE(model.since(), std::optional<QString>(QStringLiteral("1. Feb.")));
        QCOMPARE(model.journeyTitle(), QStringLiteral("1 von 7 Meilensteinen erreicht"));
    }

    // 900 words on three of the last fourteen days: 300 a day, whole days rounded up.
    void projection_data()
    {
        QTest::addColumn<qint64>("older");
        QTest::addColumn<qint64>("days");

        // 8,400 + 900 = 9,300 words leave 700 to 10,000, and 700 / 300 = 2.3 becomes 3 days. In
        // the other row 100 / 300 becomes 1, never 0.
        QTest::newRow("700 to go") << qint64(8400) << qint64(3);
        QTest::newRow("100 to go") << qint64(9000) << qint64(1);
    }

    void projection()
    {
        QFETCH(qint64, older);
        QFETCH(qint64, days);

        QList<TranscriptionEntry> entries = oldWords(older);
        // The rate divides by the days that have words, not by all fourteen: 900 / 3 = 300.
        // Thirteen days back is the oldest day of a window that counts today.
        for (int back : {1, 5, 13})
            entries.append(entry(now.addDays(-back), 300));
        const auto store = storeOf(entries);
        MilestonesPageModel model;
        model.setStore(store.get());

        QCOMPARE(model.projectedDays(), std::optional<qint64>(days));
        QCOMPARE(model.nodes().at(1).caption,
                 std::optional<QString>(QStringLiteral("in %1 Tg.").arg(days)));
        QCOMPARE(model.projectionPlain(),
                 QStringLiteral("Bei deinem aktuellen Tempo: 10k in etwa %1 Tg.").arg(days));
    }

    // The old words count towards the total and make 10k the next milestone, but they give no
    // rate, so the caption is empty and the general text replaces the projection.
    void noRecentWordsNoProjection()
    {
        const auto store = storeOf(oldWords(5000));
        MilestonesPageModel model;
        model.setStore(store.get());

        QCOMPARE(model.projectedDays(), std::nullopt);
        QCOMPARE(model.nodes().at(1).state, MilestonesPageModel::NodeState::next);
        QCOMPARE(model.nodes().at(1).caption, std::nullopt);
        QCOMPARE(model.projectionPlain(), L(QStringLiteral("milestones.progress.projection.none")));
        QVERIFY(!model.projectionText().isEmpty());
    }

    // No store at all reads like an empty one.
    void emptyHistory()
    {
        const auto store = storeOf({});
        // The cast is needed because a plain nullptr beside a pointer gives the braced list no
        // common element type.
        for (TranscriptionStore *source :
             {store.get(), static_cast<TranscriptionStore *>(nullptr)}) {
            MilestonesPageModel model;
            model.setStore(source);
            QCOMPARE(model.totalText(), QStringLiteral("0"));
            QCOMPARE(model.subtitle(), QStringLiteral("Wörter auf dem Weg zu 1.000.000"));
            QCOMPARE(model.journeyTitle(), QStringLiteral("0 von 7 Meilensteinen erreicht"));
            QCOMPARE(model.since(), std::nullopt);
            QCOMPARE(model.sinceLine(), QString());
            QCOMPARE(states(model),
                     QStringList({"next", "later", "later", "later", "later", "later", "later"}));
            QCOMPARE(model.nodes().at(0).caption, std::nullopt);
            QCOMPARE(model.fill(), 0.0);
            QCOMPARE(model.remainPlain(), QStringLiteral("Noch 1.000 Wörter bis 1k."));
            QCOMPARE(model.counterText(), QStringLiteral("0 / 1.000"));
            QCOMPARE(model.projectedDays(), std::nullopt);
            QCOMPARE(model.projectionPlain(),
                     L(QStringLiteral("milestones.progress.projection.none")));
            // The outer list holds the twelve weeks, the inner ones seven days each; level 0 means
            // no words.
            QCOMPARE(model.heatmap(), QList<QList<int>>(12, QList<int>(7, 0)));
        }
    }

    // A new entry and a change of language each bring a fresh reading; numbers keep ".".
    void followsTheStoreAndTheLanguage()
    {
        const auto store = storeOf({entry(QDateTime(QDate(2025, 3, 3), QTime(8, 0), berlin), 5000),
                                    entry(now.addSecs(-3600), 400)});
        MilestonesPageModel model;
        model.setStore(store.get());
        // Made after setStore(), so that the first reading is not counted.
        QSignalSpy changes(&model, &MilestonesPageModel::changed);
        QCOMPARE(model.sinceLine(), QStringLiteral("Seit 3. März"));
        QCOMPARE(model.counterText(), QStringLiteral("5.400 / 10.000"));

        store->add(entry(now.addSecs(-60), 100));
        // Checked without running the event loop: the model has to be up to date as soon as add()
        // returns.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(model.totalText(), QStringLiteral("5.500"));
        // Monday the 3rd is the busiest day, today (a Friday) has a tenth of it.
        QCOMPARE(model.heatmap().at(10).at(0), 4);
        QCOMPARE(model.heatmap().last().at(4), 1);

        LocalizationManager::shared().setLanguage(AppLanguage::en);
        // At least one signal more than before; how many a change of language brings is left open.
        QVERIFY(changes.size() >= 2);
        QCOMPARE(model.since(), std::optional<QString>(QStringLiteral("3. Mar")));
        QCOMPARE(model.sinceLine(), QStringLiteral("Since 3. Mar"));
        QCOMPARE(model.counterText(), QStringLiteral("5.500 / 10.000"));
        QCOMPARE(model.remainPlain(), QStringLiteral("Just 4.500 words to 10k."));
        QCOMPARE(model.subtitle(), QStringLiteral("words on the way to 1.000.000"));
    }

    // A translation is shown as the text it holds, never read as markup.
    void styledRunsAreEscaped()
    {
        QTemporaryDir folder;
        const QString bundle = folder.filePath(VexloResourceBundle::bundleFileName());
        QVERIFY(QDir().mkpath(bundle + QStringLiteral("/de.lproj")));
        QFile texts(bundle + QStringLiteral("/de.lproj/Localizable.strings"));
        QVERIFY(texts.open(QIODevice::WriteOnly));
        texts.write(R"("milestones.progress.remain.pre" = "<b>Noch</b> &";
"milestones.progress.projection.none" = "a < b";
)");
        // Closing writes the buffered text to disk, which must happen before the bundle is read.
        texts.close();
        VexloResourceBundle::useCandidateFolders({folder.path()});
        // init() has already chosen German, so going through English makes the next call a real
        // change, made after the folders have moved.
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        LocalizationManager::shared().setLanguage(AppLanguage::de);

        const auto store = storeOf({});
        MilestonesPageModel model;
        model.setStore(store.get());
        // Both texts are copied before the folders and the language are put back, and the checks
        // come last. A failing QVERIFY2 leaves the function at once and would otherwise leave the
        // temporary bundle in place for later tests.
        const QString remain = model.remainSentence();
        const QString projection = model.projectionText();
        VexloResourceBundle::useCandidateFolders(VexloResourceBundle::defaultCandidateFolders());
        LocalizationManager::shared().setLanguage(AppLanguage::en);

        QVERIFY2(remain.contains(QStringLiteral("&lt;b&gt;Noch&lt;/b&gt; &amp; ")),
                 qPrintable(remain));
        QVERIFY2(!remain.contains(QStringLiteral("<b>")), qPrintable(remain));
        // The model's own markup around the number must remain as markup; only the translated
        // parts are escaped.
        QVERIFY2(remain.contains(QStringLiteral("font-weight:600\">1.000</span>")),
                 qPrintable(remain));
        QVERIFY2(projection.contains(QStringLiteral("a &lt; b")), qPrintable(projection));
    }
};

QTEST_GUILESS_MAIN(TestMilestonesPageModel)
#include "TestMilestonesPageModel.moc"
