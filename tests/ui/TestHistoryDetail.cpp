// The history entry's detail over the dashboard window: the switch to the recognised text, copy
// and its two-second label, delete.
#include "DashboardPageWindow.h"
#include "QuickItems.h"
#include "support/LocalizationManager.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// Builds an entry under a fresh id. The raw text has three states that the tests tell apart: no
// value, a text, and a value holding the empty string. The word count is always 7, whatever the
// text, so a label reading 7 shows the stored number and not a recount.
TranscriptionEntry entry(const QString &text, std::optional<QString> rawText)
{
    TranscriptionEntry made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.rawText = std::move(rawText);
    made.timestamp = QDateTime::currentDateTime();
    made.appName = QStringLiteral("Kate");
    made.wordCount = 7;
    return made;
}

} // namespace

class TestHistoryDetail : public QObject
{
    Q_OBJECT

private:
    DashboardPageWindow m_page;

    // Opens the history with this one entry, waits for its row, clicks it and waits until the
    // detail shows. It returns false at the first stage that fails, so callers wrap it in QVERIFY
    // and stop there.
    bool openDetail(const TranscriptionEntry &shown)
    {
        if (!m_page.openHistory({shown}, QDateTime::currentDateTime()))
            return false;
        if (!QTest::qWaitFor([this] { return m_page.item(QStringLiteral("historyRow")); }))
            return false;
        QuickItems::click(m_page.window(), m_page.item(QStringLiteral("historyRow")));
        return QTest::qWaitFor([this] { return m_page.shown(QStringLiteral("detailText")); });
    }
    QString shownText() const { return m_page.text(QStringLiteral("detailText")); }
    QString copyLabel() const { return m_page.text(QStringLiteral("copyButtonLabel")); }

private Q_SLOTS:
    // The checks compare literal German texts, so the language has to be set before the first
    // window opens.
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }
    void cleanup() { m_page.close(); }

    void rawText_data()
    {
        QTest::addColumn<std::optional<QString>>("rawText");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QString>("copiedAfterSwitch");

        QTest::newRow("none") << std::optional<QString>() << false << QString();
        QTest::newRow("present") << std::optional<QString>(QStringLiteral("ein roher text")) << true
                                 << QStringLiteral("ein roher text");
        // A raw text that is there but empty still gets the switch, and switching then shows and
        // copies an empty text.
        QTest::newRow("present but empty")
                << std::optional<QString>(QString()) << true << QString();
    }

    // Opens on the improved text; the original, when there is one, is what a copy takes then.
    void rawText()
    {
        QFETCH(std::optional<QString>, rawText);
        QFETCH(bool, toggle);
        QFETCH(QString, copiedAfterSwitch);

        QVERIFY(openDetail(entry(QStringLiteral("Ein bereinigter Text."), rawText)));
        QCOMPARE(shownText(), QStringLiteral("Ein bereinigter Text."));
        QCOMPARE(m_page.shown(QStringLiteral("detailRawToggle")), toggle);
        QCOMPARE(m_page.text(QStringLiteral("detailWordCount")), QStringLiteral("7 Wörter"));
        // Plain text keeps markup inside a dictated text from being interpreted.
        QCOMPARE(m_page.item(QStringLiteral("detailText"))->property("textFormat").toInt(),
                 int(Qt::PlainText));
        // Without a raw text the switch is not shown, so the steps below have nothing to click.
        if (!toggle)
            return;
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("detailOriginal")));
        QTRY_COMPARE(shownText(), copiedAfterSwitch);
        // The count belongs to the entry and not to the side shown: it stays 7 although "ein roher
        // text" has three words.
        QCOMPARE(m_page.text(QStringLiteral("detailWordCount")), QStringLiteral("7 Wörter"));
        // A known value goes in first, so that the copy must really replace it. In the empty case
        // a clipboard that was empty already would otherwise pass without any copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("copyButton")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), copiedAfterSwitch);
    }

    // Each click has its own two seconds; the first to end brings the label back.
    void copiedLabelForTwoSeconds()
    {
        QVERIFY(openDetail(entry(QStringLiteral("Kopier mich."), std::nullopt)));
        QCOMPARE(copyLabel(), QStringLiteral("Kopieren"));
        QElapsedTimer clock;
        // Started before the click, so the time measured here cannot be shorter than the label's
        // own two seconds.
        clock.start();
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("copyButton")));
        // Compared without waiting: the label must have changed by the time the click returns. The
        // clipboard below is given time.
        QCOMPARE(copyLabel(), QStringLiteral("Kopiert"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Kopier mich."));
        // Fills up to about one second after the start. If 300 ms have gone, it waits 700; if more
        // than 1000 have gone, qMax turns the negative rest into no wait.
        QTest::qWait(int(qMax<qint64>(0, 1000 - clock.elapsed())));
        // With the second click at 1000 ms, the label has to return from 2000 ms on and before
        // 3000 ms. A timer restarted by the second click would bring it back too late.
        const qint64 secondClick = clock.elapsed();
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("copyButton")));
        QCOMPARE(copyLabel(), QStringLiteral("Kopiert"));
        QTRY_COMPARE_WITH_TIMEOUT(copyLabel(), QStringLiteral("Kopieren"), 5000);
        // Back with the first click's timer, before the second one's could have ended.
        QVERIFY2(clock.elapsed() >= 2000 && clock.elapsed() < secondClick + 2000,
                 qPrintable(QStringLiteral("%1 ms, second click at %2 ms")
                                    .arg(clock.elapsed())
                                    .arg(secondClick)));
    }

    void deleteRemovesAndCloses()
    {
        QVERIFY(openDetail(entry(QStringLiteral("Weg damit."), std::nullopt)));
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("detailDelete")));
        QTRY_VERIFY(!m_page.shown(QStringLiteral("detailText")));
        // Checked without waiting, so the entry must be gone from the history by the time its
        // detail has disappeared.
        QCOMPARE(m_page.history->count(), 0);
        QTRY_VERIFY(m_page.shown(QStringLiteral("emptyState")));
    }
};

QTEST_MAIN(TestHistoryDetail)
#include "TestHistoryDetail.moc"
