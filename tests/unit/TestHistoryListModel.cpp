// The history page's rows: day groups at a fixed moment in Berlin, the search, and the counts.
#include "storage/TranscriptionStore.h"
#include "support/LocalizationManager.h"
#include "ui/dashboard/HistoryListModel.h"

#include <QTest>

namespace {

// One zone serves the timestamps, the clock and the store's Calendar, so the day labels don't
// depend on where the test runs.
const QTimeZone berlin("Europe/Berlin");

// A wall-clock time in Berlin.
QDateTime at(const char *localTime)
{
    // The string carries no offset, so fromString reads it in the machine's own zone. Taking just
    // its date and time and setting them in Berlin keeps the wall-clock reading and drops that
    // zone.
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(localTime), Qt::ISODate);
    return QDateTime(parsed.date(), parsed.time(), berlin);
}

TranscriptionEntry entry(const QString &text, const QDateTime &timestamp,
                         std::optional<QString> rawText = std::nullopt,
                         std::optional<QString> appName = std::nullopt)
{
    // Each call draws a new id, so a later deletion by id hits one entry even when texts repeat.
    // Without the last two arguments rawText and appName stay unset, which is not the same as an
    // empty string.
    TranscriptionEntry made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.rawText = std::move(rawText);
    made.timestamp = timestamp;
    made.appName = std::move(appName);
    // Counts the pieces between single spaces: "ein hallo welt" gives 3, and an empty text would
    // give 1.
    made.wordCount = text.split(QLatin1Char(' ')).size();
    return made;
}

// "label|subLabel|count" per group, in the order the rows give them.
QStringList groupsOf(const HistoryListModel &model)
{
    QStringList groups;
    QString last;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString label =
                model.data(model.index(row), HistoryListModel::GroupLabelRole).toString();
        // Compares neighbouring rows, so a label that came back after another group would be
        // listed twice and fail the comparison. The row > 0 test is there because last starts out
        // null, which equals an empty label: an unlabelled first row would otherwise be skipped.
        if (row > 0 && label == last)
            continue;
        last = label;
        const QVariantMap group = model.group(label);
        groups.append(label + QLatin1Char('|') + group.value("subLabel").toString()
                      + QLatin1Char('|') + QString::number(group.value("count").toInt()));
    }
    return groups;
}

// Keeps the model's own row order, so a comparison checks the sorting as well as the selection.
QStringList textsOf(const HistoryListModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.data(model.index(row), HistoryListModel::TextRole).toString());
    return texts;
}

} // namespace

// Every test builds a TranscriptionStore over a handmade list with a frozen clock, hands it to a
// HistoryListModel and reads the result through the model's roles and counters. The store is
// declared before the model, so it outlives the pointer the model was given.
class TestHistoryListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected labels, such as "Heute" and "Dienstag", are German literals, so the shared
    // language must be set before the first row is read.
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    void grouping_data()
    {
        QTest::addColumn<QString>("now");
        // Newest first, as the store keeps them.
        QTest::addColumn<QStringList>("stamps");
        QTest::addColumn<QStringList>("groups");

        const QString march = QStringLiteral("2025-03-14T10:00:00");
        QTest::newRow("today") << march << QStringList{"2025-03-14T08:00:00"}
                               << QStringList{"Heute||1"};
        // 10 hours and 1 minute have passed, but a midnight lies between. "Gestern" therefore goes
        // by the calendar day, unlike the switch from weekday to date further down, which goes by
        // elapsed days.
        QTest::newRow("yesterday")
                << march << QStringList{"2025-03-13T23:59:00"} << QStringList{"Gestern|· 13.03.|1"};
        // Exactly 72 hours back. 11 March 2025 was a Tuesday, so the weekday becomes the label and
        // the date moves to the sub-label.
        QTest::newRow("three days ago") << march << QStringList{"2025-03-11T10:00:00"}
                                        << QStringList{"Dienstag|· 11.03.|1"};
        // From seven elapsed days on, the full date is the label and the sub-label stays empty.
        QTest::newRow("eight days ago")
                << march << QStringList{"2025-03-06T10:00:00"} << QStringList{"06.03.2025||1"};
        // Six days and 22 hours, then seven days and an hour: one calendar day, two groups.
        QTest::newRow("elapsed days, not midnights")
                << march << QStringList{"2025-03-07T12:00:00", "2025-03-07T09:00:00"}
                << QStringList{"Freitag|· 07.03.|1", "07.03.2025||1"};
        // 47 hours ahead of the clock. A negative distance is neither today nor yesterday and gets
        // the weekday form.
        QTest::newRow("the future")
                << march << QStringList{"2025-03-16T09:00:00"} << QStringList{"Sonntag|· 16.03.|1"};
        // The label alone gathers: the later Tuesday joins the first one with its sub-label.
        QTest::newRow("out of order")
                << march
                << QStringList{"2025-03-11T09:00:00", "2025-03-14T08:00:00", "2025-03-11T08:00:00"}
                << QStringList{"Dienstag|· 11.03.|2", "Heute||1"};
        // 26 October has 25 hours: 6 calendar days to the same time, 7 days and half an hour.
        QTest::newRow("end of daylight saving time")
                << QStringLiteral("2025-11-02T01:00:00") << QStringList{"2025-10-26T01:30:00"}
                << QStringList{"Sonntag|· 26.10.|1"};
    }

    void grouping()
    {
        QFETCH(QString, now);
        QFETCH(QStringList, stamps);
        QFETCH(QStringList, groups);

        QList<TranscriptionEntry> entries;
        // The stamp doubles as the entry's text, so textsOf() shows directly which timestamp
        // landed in which row.
        for (const QString &stamp : std::as_const(stamps))
            entries.append(entry(stamp, at(stamp.toLatin1().constData())));
        const QDateTime moment = at(now.toLatin1().constData());
        // The clock lambda holds its own copy of the moment, so the labels can't change between
        // building the store and reading the rows.
        TranscriptionStore store(
                entries, [moment] { return moment; }, Calendar(berlin, Qt::Monday));
        HistoryListModel model;
        model.setStore(&store);
        QCOMPARE(groupsOf(model), groups);
        // Rows come in group order.
        if (QTest::currentDataTag() == QByteArray("out of order"))
            QCOMPARE(textsOf(model),
                     (QStringList{"2025-03-11T09:00:00", "2025-03-11T08:00:00",
                                  "2025-03-14T08:00:00"}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // Expected number of hits that have a raw text, which is what the model counts as
        // AI-cleaned.
        QTest::addColumn<int>("aiFound");

        QTest::newRow("empty shows all")
                << "" << QStringList{"ein hallo welt", "Zweite Zeile", "dritte", "leer bereinigt"}
                << 2;
        // Upper case against lower case, and a match in the middle of the text, so neither a
        // case-sensitive nor a prefix search would pass.
        QTest::newRow("case-insensitive, inside") << "HALLO" << QStringList{"ein hallo welt"} << 1;
        // The query is not trimmed: a lone space drops "dritte", the one text without a space,
        // where a trimmed query would show all four.
        QTest::newRow("a space is a query")
                << " " << QStringList{"ein hallo welt", "Zweite Zeile", "leer bereinigt"} << 2;
        // "roh" occurs in the first entry's raw text, "ein roher text", and in none of the visible
        // texts.
        QTest::newRow("raw text is not searched") << "roh" << QStringList{} << 0;
        QTest::newRow("app name is not searched") << "kate" << QStringList{} << 0;
        // Read as a regular expression this would match all four rows; as plain text it matches
        // none.
        QTest::newRow("never a pattern") << ".*" << QStringList{} << 0;
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QFETCH(int, aiFound);

        const QDateTime moment = at("2025-03-14T10:00:00");
        TranscriptionStore store(
                QList<TranscriptionEntry>{
                        entry(QStringLiteral("ein hallo welt"), moment.addSecs(-60),
                              QStringLiteral("ein roher text")),
                        entry(QStringLiteral("Zweite Zeile"), moment.addSecs(-120), std::nullopt,
                              QStringLiteral("Kate")),
                        entry(QStringLiteral("dritte"), moment.addSecs(-180)),
                        // Present but empty still counts as cleaned up.
                        entry(QStringLiteral("leer bereinigt"), moment.addSecs(-240), QString()),
                },
                [moment] { return moment; }, Calendar(berlin, Qt::Monday));
        HistoryListModel model;
        model.setStore(&store);
        model.setQuery(query);
        QCOMPARE(textsOf(model), found);
        QCOMPARE(model.filteredCount(), found.size());
        QCOMPARE(model.filteredAiCount(), aiFound);
        // The totals ignore the query, so these two hold for every data row, including those that
        // find nothing.
        QCOMPARE(model.totalCount(), 4);
        QCOMPARE(model.aiCount(), 2);
    }

    // The crumb counts the whole history, the counter what the search keeps; both follow the
    // store.
    void countsFollowTheStore()
    {
        const QDateTime moment = at("2025-03-14T10:00:00");
        // Numbers 0 to 2 match the query and 0, 7, 8 and 9 have a raw text. Ten entries thus give
        // four cleaned ones, three hits and one hit that is cleaned: number 0.
        QList<TranscriptionEntry> entries;
        for (int number = 0; number < 10; ++number)
            entries.append(entry(number < 3 ? QStringLiteral("treffer %1").arg(number)
                                            : QStringLiteral("anderes %1").arg(number),
                                 moment.addSecs(-60 * number),
                                 number == 0 || number >= 7
                                         ? std::optional<QString>(QStringLiteral("r"))
                                         : std::nullopt));
        TranscriptionStore store(
                entries, [moment] { return moment; }, Calendar(berlin, Qt::Monday));
        HistoryListModel model;
        model.setStore(&store);
        model.setQuery(QStringLiteral("treffer"));
        QCOMPARE(model.totalCount(), 10);
        QCOMPARE(model.aiCount(), 4);
        QCOMPARE(model.filteredCount(), 3);
        QCOMPARE(model.filteredAiCount(), 1);

        // Entry 0 is the one that counts in all four figures, so its deletion must lower each by
        // one. Neither the store nor the query is set again, which means the model has to react to
        // the store's change by itself.
        store.deleteEntry(entries.at(0).id);
        QCOMPARE(model.totalCount(), 9);
        QCOMPARE(model.aiCount(), 3);
        QCOMPARE(model.filteredCount(), 2);
        QCOMPARE(model.filteredAiCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHistoryListModel)
#include "TestHistoryListModel.moc"
