// The history page in the real dashboard window: deleting from the context menu, the empty
// states, the search's clear button, a page left and chosen again, and hover under a moving
// pointer; and what its snapshot shows.
#include "DashboardPageWindow.h"
#include "QuickItems.h"
#include "UiShot.h"
#include "support/LocalizationManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

namespace {

// Builds an entry under a fresh id, without raw text or application. The timestamp matters most
// here, since it decides the day group the row falls into.
TranscriptionEntry entry(const QString &text, const QDateTime &timestamp)
{
    TranscriptionEntry made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.timestamp = timestamp;
    made.wordCount = 2;
    return made;
}

} // namespace

class TestHistoryPage : public QObject
{
    Q_OBJECT

private:
    DashboardPageWindow m_page;
    // Taken once when the test object is built, so the entries' times and the page's idea of now
    // come from the same moment.
    const QDateTime m_now = QDateTime::currentDateTime();

    // Looks the items up anew at each call. Rows come and go with deletes and searches, so tests
    // call this again and do not keep an old list across such a change.
    QList<QQuickItem *> all(const char *name) const
    {
        return QuickItems::findAll(m_page.window(), QString::fromLatin1(name));
    }
    // The headers' names, each once: the pinned header is a second copy of the current one.
    QStringList labels() const
    {
        QStringList texts;
        for (QQuickItem *label : all("groupLabel")) {
            const QString text = label->property("text").toString();
            // Hidden labels are skipped, and the names keep the order in which the items are
            // found, which the check on the first label relies on.
            if (label->isVisible() && !texts.contains(text))
                texts.append(text);
        }
        return texts;
    }
    // Right-clicks the middle of the row, in scene coordinates, and waits for the menu's delete
    // item before clicking it. A failed check in here is recorded but returns from this helper
    // only; the caller runs on to its own next check.
    void deleteRow(QQuickItem *row)
    {
        QTest::mouseClick(m_page.window(), Qt::RightButton, {},
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        QTRY_VERIFY(m_page.shown(QStringLiteral("historyRowDelete")));
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("historyRowDelete")));
    }
    // Sets the field's text directly, so no focus or key events are needed.
    void search(const QString &text)
    {
        m_page.item(QStringLiteral("historySearch"))->setProperty("text", text);
    }

private Q_SLOTS:
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }
    void cleanup() { m_page.close(); }

    // The last entry of a group takes its header along; the last of all brings the clock.
    void deletingFromTheContextMenu()
    {
        QVERIFY(m_page.openHistory({entry(QStringLiteral("heute eins"), m_now),
                                    entry(QStringLiteral("vor zehn Tagen"), m_now.addDays(-10))},
                                   m_now));
        QTRY_COMPARE(all("historyRow").size(), 2);
        QCOMPARE(labels().size(), 2);
        QCOMPARE(labels().first(), QStringLiteral("Heute"));

        // The last row is the entry from ten days ago, the only one in its group, so exactly the
        // "Heute" header must remain.
        deleteRow(all("historyRow").last());
        QTRY_COMPARE(all("historyRow").size(), 1);
        QCOMPARE(labels(), QStringList{QStringLiteral("Heute")});

        deleteRow(all("historyRow").first());
        QTRY_VERIFY(m_page.shown(QStringLiteral("emptyState")));
        // The symbol tells the two empty states apart: a clock for an empty history, a magnifying
        // glass for a search without hits.
        QCOMPARE(m_page.item(QStringLiteral("emptyState"))->property("symbol").toString(),
                 QStringLiteral("clock"));
        QCOMPARE(m_page.text(QStringLiteral("emptyStateTitle")),
                 QStringLiteral("Noch keine Diktate"));
        QCOMPARE(m_page.history->count(), 0);
    }

    // A search without hits shows the search form, even over an empty history; the clear
    // button shows for a lone space and brings the whole list back.
    void searchFormAndClearButton()
    {
        // With no entries at all, the search form still has to win over the clock, and its title
        // repeats the searched text.
        QVERIFY(m_page.openHistory({}, m_now));
        search(QStringLiteral("xyz"));
        QTRY_COMPARE(m_page.item(QStringLiteral("emptyState"))->property("symbol").toString(),
                     QStringLiteral("magnifyingglass"));
        QVERIFY(m_page.text(QStringLiteral("emptyStateTitle")).contains(QStringLiteral("xyz")));

        QVERIFY(m_page.openHistory({entry(QStringLiteral("ein hallo"), m_now),
                                    entry(QStringLiteral("zwei"), m_now.addSecs(-5))},
                                   m_now));
        // The page was opened again after the search for "xyz", and no search text may be left
        // over from it.
        QVERIFY(!m_page.shown(QStringLiteral("historySearchClear")));
        // The space counts as a search text and is not trimmed: "ein hallo" contains one and
        // stays, "zwei" does not and drops out.
        search(QStringLiteral(" "));
        QTRY_VERIFY(m_page.shown(QStringLiteral("historySearchClear")));
        QTRY_COMPARE(all("historyRow").size(), 1);
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("historySearchClear")));
        QTRY_COMPARE(all("historyRow").size(), 2);
        QVERIFY(!m_page.shown(QStringLiteral("historySearchClear")));
        // The button must empty the field itself and not just reset the list.
        QCOMPARE(m_page.item(QStringLiteral("historySearch"))->property("text").toString(),
                 QString());
    }

    void leavingThePageClearsTheSearch()
    {
        QVERIFY(m_page.openHistory({entry(QStringLiteral("ein hallo"), m_now)}, m_now));
        search(QStringLiteral("nichts"));
        // Makes sure the search has taken effect before the page is left; otherwise the row found
        // at the end would prove nothing.
        QTRY_VERIFY(m_page.shown(QStringLiteral("emptyState")));
        QQuickItem *root = qobject_cast<QQuickView *>(m_page.window())->rootObject();
        // Both changes happen in one go, without events being processed between them, so the
        // search has to be cleared even on such a quick return.
        root->setProperty("selection", QStringLiteral("home"));
        root->setProperty("selection", QStringLiteral("history"));
        // The field is looked up again after the return, because the item from before may no
        // longer be the one on the page.
        QTRY_VERIFY(m_page.item(QStringLiteral("historySearch")));
        QCOMPARE(m_page.item(QStringLiteral("historySearch"))->property("text").toString(),
                 QString());
        QTRY_COMPARE(all("historyRow").size(), 1);
    }

    // However fast the pointer moves, only the row under it is hovered.
    void hoverFollowsThePointer()
    {
        // Six entries, each one second older than the one before.
        QList<TranscriptionEntry> entries;
        for (int number = 0; number < 6; ++number)
            entries.append(entry(QStringLiteral("Zeile %1").arg(number), m_now.addSecs(-number)));
        QVERIFY(m_page.openHistory(entries, m_now));
        QTRY_COMPARE(all("historyRow").size(), 6);
        // The list does not change during the test, so these row pointers can be kept for all the
        // moves and for the count.
        const QList<QQuickItem *> rows = all("historyRow");
        const auto centre = [](QQuickItem *row) {
            return row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        };
        // Three sweeps down and back up over six rows make 36 moves, one millisecond apart, to
        // provoke rows that miss the pointer leaving them.
        for (int sweep = 0; sweep < 3; ++sweep) {
            for (QQuickItem *row : rows)
                QTest::mouseMove(m_page.window(), centre(row), 1);
            for (auto it = rows.crbegin(); it != rows.crend(); ++it)
                QTest::mouseMove(m_page.window(), centre(*it), 1);
        }
        // The pointer comes to rest on the third row, which is the only one that may stay hovered.
        QTest::mouseMove(m_page.window(), centre(rows.at(2)));
        QTRY_VERIFY(rows.at(2)->property("hovering").toBool());
        // Leaves time for late hover changes, so the count sees the settled state and not a
        // passing one.
        QTest::qWait(100);
        // Each true adds one. Together with the check on the third row, a sum of 1 means that no
        // other row is hovered.
        int hovered = 0;
        for (QQuickItem *row : rows)
            hovered += row->property("hovering").toBool();
        QCOMPARE(hovered, 1);
    }

    // Twelve entries in four groups, the current header pinned after scrolling, markup as text.
    void snapshot()
    {
        // The time passed with "--now" names no zone, so the zone is fixed for the run and taken
        // away again right after it.
        qputenv("TZ", "Europe/Berlin");
        const UiShot::Result shot = UiShot::run(
                QStringLiteral("dashboard"),
                {QStringLiteral("--page"), QStringLiteral("history"), QStringLiteral("--fixture"),
                 QStringLiteral(VEXLO_FIXTURES_DIR "/history-4groups"), QStringLiteral("--now"),
                 QStringLiteral("2025-03-14T10:00:00"), QStringLiteral("--lang"),
                 QStringLiteral("de"), QStringLiteral("--size"), QStringLiteral("880x620"),
                 QStringLiteral("--scroll"), QStringLiteral("300")});
        qunsetenv("TZ");
        QCOMPARE(shot.exitCode, 0);
        QStringList groupLabels;
        QStringList subLabels;
        int rows = 0;
        // Stays false until the markup row turns up, so a shot without that row fails as well.
        bool literal = false;
        // Negative means that no visible header has been seen yet; after that the smallest y wins,
        // which is the topmost header.
        double pinnedY = -1;
        for (const QJsonValue &value : shot.items) {
            const QJsonObject item = value.toObject();
            const QString name = item.value("objectName").toString();
            if (name == QLatin1String("groupLabel") && item.value("visible").toBool()) {
                if (!groupLabels.contains(item.value("text").toString()))
                    groupLabels.append(item.value("text").toString());
                // Outside the check for repeated names on purpose: the pinned copy has the same
                // text as another header but its own position.
                if (pinnedY < 0 || item.value("y").toDouble() < pinnedY)
                    pinnedY = item.value("y").toDouble();
            }
            if (name == QLatin1String("groupSubLabel") && item.value("visible").toBool()
                && !subLabels.contains(item.value("text").toString()))
                subLabels.append(item.value("text").toString());
            rows += name == QLatin1String("historyRow");
            // Either proof will do: the item is set to plain text, or what it displays equals the
            // markup character for character.
            if (name == QLatin1String("rowText")
                && item.value("text").toString() == QLatin1String("<script>x</script>"))
                literal = item.value("textFormat").toString() == QLatin1String("PlainText")
                        || item.value("displayed").toString()
                                == QLatin1String("<script>x</script>");
        }
        QVERIFY2(literal, "the markup row is shown as it stands");
        // A lower bound and not twelve, since the count covers just the row items present in the
        // shot.
        QVERIFY(rows >= 4);
        QVERIFY2(groupLabels.size() >= 2, qPrintable(groupLabels.join(", ")));
        // Scrolled by 300: the first visible header is pinned at the top of the list.
        QVERIFY2(pinnedY >= 44 && pinnedY < 140, qPrintable(QString::number(pinnedY)));
        QVERIFY(!groupLabels.contains(QStringLiteral("Heute")) || groupLabels.size() >= 2);
        // Seen from 14 March 2025, a Friday: "Dienstag" is the 11th, three days back, while the
        // 6th, eight days back, goes by its date. Scrolling may leave some groups out, so each
        // label found is checked against the list and none is required.
        for (const QString &label : groupLabels)
            QVERIFY2((QStringList{"Heute", "Gestern", "Dienstag", "06.03.2025"}).contains(label),
                     qPrintable(label));
    }
};

QTEST_MAIN(TestHistoryPage)
#include "TestHistoryPage.moc"
