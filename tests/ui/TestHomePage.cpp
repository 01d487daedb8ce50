// The home page in the real dashboard window: a delete from the recent list moves every figure
// at once, only the words column opens the milestones, and a screen reader reads the figures
// and presses the rows and their buttons.
#include "DashboardPageWindow.h"
#include "QuickItems.h"
#include "ScreenReaderAction.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

namespace {

// Each entry lasts 60000 ms, one minute, so its word count is also its words per minute. The raw
// text is the text in lower case, which lets a copy show which of the two it took.
TranscriptionEntry entry(const QString &text, const QDateTime &timestamp, qint64 words)
{
    TranscriptionEntry made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.rawText = text.toLower();
    made.timestamp = timestamp;
    made.language = QStringLiteral("de");
    made.wordCount = words;
    made.durationMs = 60000;
    return made;
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

private:
    DashboardPageWindow m_page;
    // A fixed noon keeps an entry from a minute ago on the same day, so today's figures do not
    // depend on when the test runs.
    const QDateTime m_now = QDateTime(QDate(2025, 3, 14), QTime(12, 0));

    QString selection() const
    {
        return qobject_cast<QQuickView *>(m_page.window())
                ->rootObject()
                ->property("selection")
                .toString();
    }
    QString accessibleName(const QString &objectName) const
    {
        QQuickItem *item = m_page.item(objectName);
        QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item)
                                                : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
    }

private Q_SLOTS:
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }
    void cleanup() { m_page.close(); }

    void deleteMovesEveryFigure()
    {
        QVERIFY(m_page.openHome({entry(QStringLiteral("Heute."), m_now.addSecs(-60), 120),
                                 entry(QStringLiteral("Gestern."), m_now.addDays(-1), 2000)},
                                m_now));
        // Together 2120 words, shown as 2,1k, on two days in a row. Over two minutes that is 1060
        // words a minute, and 26,5 times means a base of 40; after the delete 2000 / 40 gives
        // 50,0.
        QTRY_COMPARE(m_page.text(QStringLiteral("todayWords")), QStringLiteral("120"));
        QCOMPARE(m_page.text(QStringLiteral("streakNumber")), QStringLiteral("2"));
        QCOMPARE(m_page.text(QStringLiteral("wordsTotal")), QStringLiteral("2,1k"));
        QCOMPARE(m_page.text(QStringLiteral("speedFactor")), QStringLiteral("26,5×"));

        // Deletes in the history itself and not through a button, so the page has to notice the
        // change. The first entry is today's.
        m_page.history->deleteEntry(m_page.history->entries().first().id);
        // Just this figure is waited for. The ones below are compared at once, so they must have
        // moved together with it.
        QTRY_COMPARE(m_page.text(QStringLiteral("todayWords")), QStringLiteral("0"));
        QCOMPARE(m_page.text(QStringLiteral("todayDictations")), QStringLiteral("0"));
        // Yesterday's entry is still there, but with nothing left for today the streak shows 0.
        QCOMPARE(m_page.text(QStringLiteral("streakNumber")), QStringLiteral("0"));
        QCOMPARE(m_page.text(QStringLiteral("wordsTotal")), QStringLiteral("2k"));
        QCOMPARE(m_page.text(QStringLiteral("speedFactor")), QStringLiteral("50,0×"));
        QCOMPARE(QuickItems::findAll(m_page.window(), QStringLiteral("recentRow")).size(), 1);
    }

    // The time-saved and streak figures take no click; the words column opens the milestones.
    void onlyTheWordsColumnOpensTheMilestones()
    {
        QVERIFY(m_page.openHome({}, m_now));
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("timeSaved")));
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("streakNumber")));
        // A page change that must not happen cannot be waited for, so a wrong one gets 50 ms to
        // show itself.
        QTest::qWait(50);
        QCOMPARE(selection(), QStringLiteral("home"));
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("wordsCaption")));
        QTRY_COMPARE(selection(), QStringLiteral("milestones"));
    }

    void screenReaderReadsAndPresses()
    {
        const TranscriptionEntry only = entry(QStringLiteral("Vorgelesen."), m_now.addSecs(-60), 3);
        QVERIFY(m_page.openHome({only}, m_now));
        QTRY_VERIFY(m_page.item(QStringLiteral("recentRow")));
        // What is read out must equal what is shown, for every figure named here, so no expected
        // text has to be repeated.
        for (const char *name : {"toolbarCrumb", "speedFactor", "todayWords", "todayDictations",
                                 "todayActive", "timeSaved", "wordsTotal", "wordsCaption",
                                 "streakNumber"})
            QCOMPARE(accessibleName(QString::fromLatin1(name)),
                     m_page.text(QString::fromLatin1(name)));

        // The row is read as its time and its text with a space between. The time is taken from
        // the page, so the name does not depend on how it is formatted.
        const QString rowName =
                m_page.text(QStringLiteral("recentTime")) + QLatin1Char(' ') + only.text;
        QCOMPARE(ScreenReaderAction::run(rowName), QStringLiteral("push button Press done"));
        // The buttons pressed next belong to the opened detail, so it has to be there first.
        QTRY_VERIFY(m_page.item(QStringLiteral("recentDetail")));
        // Choosing the original before copying makes the copy take the raw text: "vorgelesen." and
        // not "Vorgelesen.".
        QCOMPARE(ScreenReaderAction::run(L(QStringLiteral("home.recent.original"))),
                 QStringLiteral("push button Press done"));
        QCOMPARE(ScreenReaderAction::run(L(QStringLiteral("home.recent.copy"))),
                 QStringLiteral("push button Press done"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), *only.rawText);
        // The press takes the button away with its row; the helper's reply may be lost with it.
        ScreenReaderAction::run(L(QStringLiteral("home.recent.delete")));
        QTRY_COMPARE(m_page.history->count(), 0);
    }
};

QTEST_MAIN(TestHomePage)
#include "TestHomePage.moc"
