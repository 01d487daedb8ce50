// The home page's milestone ring and weekly chart on the window's background, over the
// history store the page reads: the ring shows the milestone progress of a word total, the
// chart the weeks of a history that holds the given words per week.
#include "UiShotComponent.h"

#include "storage/TranscriptionStore.h"

#include <QTime>

namespace {

// Spaces around the number are allowed, so " 12 " gives 12. Empty text, "8.5" and "1e3" give
// nullopt, as does a value beyond 64 bits.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The ring needs no history store: the QML works out the progress from the word total alone.
UiShotScene homeRing(const UiShotRequest &request)
{
    const std::optional<qint64> words = wholeNumber(request.text(QStringLiteral("words")));
    if (!words)
        return UiShotScene::failure(
                QStringLiteral("No word count \"%1\"").arg(request.text(QStringLiteral("words"))));
    UiShotScene scene;
    // Inserted as a number, so the QML does not have to convert the text in args.words.
    scene.properties.insert(QStringLiteral("shotWords"), *words);
    scene.qml = R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: ring.implicitWidth
    implicitHeight: ring.implicitHeight
    color: Quib.surfaceBackground

    HomeMilestoneRing {
        id: ring
        objectName: "milestoneRing"
        anchors.fill: parent
        progress: Milestones.progress(shotWords)
    }
}
)";
    return scene;
}

// One entry per week with words, at noon of the week's first day, `weeks` oldest first and the
// last the week of the store's now.
QList<TranscriptionEntry> entriesFor(const QList<qint64> &weeks, const Calendar &calendar,
                                     const QDateTime &now)
{
    // Every timestamp is counted back from this one date, the first day of the week that holds now
    // in the given calendar.
    const QDate thisWeek = calendar.weekStart(calendar.day(now));
    QList<TranscriptionEntry> entries;
    for (qsizetype index = 0; index < weeks.size(); ++index) {
        // A week without words gets no entry but keeps its place, because the dates depend on the
        // index and not on the number of entries.
        if (weeks.at(index) == 0)
            continue;
        TranscriptionEntry entry;
        entry.id = QUuid::createUuid();
        entry.text = QStringLiteral("…");
        // With three weeks, index 0 lies 14 days back, index 1 lies 7 and index 2 falls in the
        // current week. Noon in the calendar's own zone keeps the entry well inside its day, away
        // from midnight and the clock changes near it.
        entry.timestamp = QDateTime(thisWeek.addDays(-7 * (weeks.size() - 1 - index)), QTime(12, 0),
                                    calendar.timeZone());
        entry.language = QStringLiteral("de");
        // The count is set directly and does not follow from the text, which is a mere
        // placeholder.
        entry.wordCount = weeks.at(index);
        // The input runs oldest first, so prepending leaves the newest entry at the front.
        entries.prepend(entry);
    }
    return entries;
}

UiShotScene homeChart(const UiShotRequest &request)
{
    QList<qint64> weeks;
    const QString list = request.text(QStringLiteral("weeks")).trimmed();
    // Splitting an empty text would give one empty item, which wholeNumber() refuses; the check
    // lets "" stand for no weeks. An empty item inside a list, as in "3,,4", is still refused.
    if (!list.isEmpty()) {
        for (const QString &item : list.split(QLatin1Char(','))) {
            const std::optional<qint64> words = wholeNumber(item);
            if (!words)
                return UiShotScene::failure(
                        QStringLiteral("No word count \"%1\" in the weeks").arg(item));
            weeks.append(*words);
        }
    }
    // The entries and the store share this calendar and clock; with different ones an entry could
    // land in a neighbouring week of the chart.
    const Calendar calendar = request.calendar();
    const auto clock = request.clock();
    UiShotScene scene;
    auto store = std::make_unique<TranscriptionStore>(entriesFor(weeks, calendar, clock()), clock,
                                                      calendar);
    // The pointer is taken before the move below, which leaves store empty.
    scene.properties.insert(QStringLiteral("transcriptionStore"),
                            QVariant::fromValue<QObject *>(store.get()));
    // Counts the weeks without words too: the default list gives eight weeks but only two entries,
    // 8 words last week and 9 in this one.
    scene.properties.insert(QStringLiteral("shotWeekCount"), int(weeks.size()));
    scene.objects.push_back(std::move(store));
    scene.qml = R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: chart.implicitWidth
    implicitHeight: chart.implicitHeight
    color: Quib.surfaceBackground

    HomeWeeklyChart {
        id: chart
        objectName: "weeklyChart"
        anchors.fill: parent
        weeks: WeeklyChartModel {
            store: transcriptionStore
            weekCount: shotWeekCount
            chartHeight: 110
        }
    }
}
)";
    return scene;
}

// Both defaults parse, so each component can be shot without arguments.
const UiShotRegistration registration({
        {QStringLiteral("home-ring"),
         QStringLiteral("the home page's milestone card for a word total (the page gives it "
                        "320 wide)"),
         {},
         {{QStringLiteral("words"), QStringLiteral("0"), QStringLiteral("the word total")}},
         homeRing},
        {QStringLiteral("home-chart"),
         QStringLiteral("the home page's weekly card over a history with these words per week, "
                        "the last in the week of --now; --first-weekday and --min-days cut and "
                        "number the weeks"),
         {},
         {{QStringLiteral("weeks"), QStringLiteral("0,0,0,0,0,0,8,9"),
           QStringLiteral("words per week, oldest first, comma-separated; \"\" for none")}},
         homeChart},
});

} // namespace
