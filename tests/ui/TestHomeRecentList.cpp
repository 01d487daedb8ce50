// The home page's recent list in the real dashboard window over a real history: five rows of
// many, one row open at a time, the raw-text choice and what copy puts on the clipboard, and a
// delete that reaches "history.json".
#include "DashboardPageWindow.h"
#include "QuickItems.h"
#include "support/AppSupport.h"
#include "support/LocalizationManager.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QTest>

using namespace std::chrono_literals;

namespace {

TranscriptionEntry entry(const QString &text, const QDateTime &timestamp,
                         const std::optional<QString> &rawText = std::nullopt,
                         const std::optional<QString> &appName = std::nullopt)
{
    TranscriptionEntry made;
    made.id = QUuid::createUuid();
    made.text = text;
    made.rawText = rawText;
    made.timestamp = timestamp;
    made.appName = appName;
    made.language = QStringLiteral("de");
    made.wordCount = 3;
    made.durationMs = 1200;
    return made;
}

} // namespace

class TestHomeRecentList : public QObject
{
    Q_OBJECT

private:
    DashboardPageWindow m_page;
    const QDateTime m_now = QDateTime(QDate(2025, 3, 14), QTime(22, 0));

    QList<QQuickItem *> all(const char *name) const
    {
        return QuickItems::findAll(m_page.window(), QString::fromLatin1(name));
    }
    QQuickItem *in(QQuickItem *row, const char *name) const
    {
        for (QQuickItem *item : all(name)) {
            for (QQuickItem *up = item; up; up = up->parentItem()) {
                if (up == row)
                    return item;
            }
        }
        return nullptr;
    }
    // Rows move once their columns have laid them out again, not when a detail opens.
    static void settle(QQuickItem *item)
    {
        for (QQuickItem *up = item; up; up = up->parentItem())
            QVERIFY(QQuickTest::qWaitForPolish(up));
    }
    QQuickItem *row(int index) const { return all("recentRow").value(index); }
    void clickIn(int index, const char *name)
    {
        QQuickItem *target = in(row(index), name);
        QVERIFY2(target, name);
        settle(target);
        QuickItems::click(m_page.window(), target);
    }
    bool isOpen(int index) const { return in(row(index), "recentDetail") != nullptr; }
    QString detailText(int index) const
    {
        QQuickItem *text = in(row(index), "recentDetailText");
        return text ? text->property("text").toString() : QStringLiteral("<closed>");
    }
    // The list sits below the fold in a small window.
    void scrollToTheList()
    {
        QQuickItem *scroller = m_page.item(QStringLiteral("homeScroller"));
        QQuickItem *list = m_page.item(QStringLiteral("recentList"));
        QVERIFY(scroller && list);
        settle(list);
        const double top = list->mapToItem(scroller->property("contentItem").value<QQuickItem *>(),
                                           QPointF(0, 0))
                                   .y();
        scroller->setProperty("contentY", top - 40);
    }

private Q_SLOTS:
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }
    void cleanup() { m_page.close(); }

    // Twelve entries give the first five rows, with separators only between them; the time is
    // the clock time alone, whatever the day.
    void fiveOfMany()
    {
        QList<TranscriptionEntry> entries;
        entries.append(
                entry(QStringLiteral("Abends"), QDateTime(QDate(2025, 3, 14), QTime(21, 40))));
        entries.append(entry(QStringLiteral("Morgens"), QDateTime(QDate(2025, 3, 14), QTime(9, 5))));
        for (int number = 2; number < 12; ++number)
            entries.append(entry(QStringLiteral("Zeile %1").arg(number), m_now.addDays(-number)));
        QVERIFY(m_page.openHome(entries, m_now));
        QTRY_COMPARE(all("recentRow").size(), 5);
        QCOMPARE(all("recentSeparator").size(), 4);
        QCOMPARE(in(row(0), "recentTime")->property("text").toString(), QStringLiteral("21:40"));
        QCOMPARE(in(row(1), "recentTime")->property("text").toString(), QStringLiteral("09:05"));
        QCOMPARE(in(row(4), "recentText")->property("text").toString(), QStringLiteral("Zeile 4"));
    }

    // The raw side is chosen, copied as plain text alone, kept over closing, and cleared by
    // opening an entry without raw text; the application hides while its row is open.
    void rawTextChoice()
    {
        const TranscriptionEntry withRaw =
                entry(QStringLiteral("Hallo Welt."), m_now.addSecs(-60),
                      QStringLiteral("hallo welt"), QStringLiteral("Kate"));
        const TranscriptionEntry plain =
                entry(QStringLiteral("Ohne Rohtext."), m_now.addSecs(-120));
        QVERIFY(m_page.openHome({withRaw, plain}, m_now));
        QTRY_COMPARE(all("recentRow").size(), 2);
        scrollToTheList();
        QVERIFY(in(row(0), "recentApp")->isVisible());

        clickIn(0, "recentRowLine");
        QTRY_VERIFY(isOpen(0));
        QVERIFY(!in(row(0), "recentApp")->isVisible());
        QCOMPARE(detailText(0), withRaw.text);
        clickIn(0, "recentOriginal");
        QTRY_COMPARE(detailText(0), *withRaw.rawText);
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        clickIn(0, "recentCopy");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), *withRaw.rawText);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(),
                 QStringList{QStringLiteral("text/plain")});

        // Closing keeps the choice.
        clickIn(0, "recentRowLine");
        QTRY_VERIFY(!isOpen(0));
        QVERIFY(in(row(0), "recentApp")->isVisible());
        clickIn(0, "recentRowLine");
        QTRY_COMPARE(detailText(0), *withRaw.rawText);

        // Opening the other row closes this one and, without raw text there, clears the choice.
        clickIn(1, "recentRowLine");
        QTRY_VERIFY(isOpen(1));
        QVERIFY(!isOpen(0));
        clickIn(0, "recentRowLine");
        QTRY_VERIFY(isOpen(0));
        QCOMPARE(detailText(0), withRaw.text);
    }

    // An empty raw text counts as none: no badge, no switch, and copy takes the text.
    void emptyRawTextIsNone()
    {
        const TranscriptionEntry empty =
                entry(QStringLiteral("Leerer Rohtext."), m_now.addSecs(-60), QString());
        QVERIFY(m_page.openHome({empty}, m_now));
        QTRY_COMPARE(all("recentRow").size(), 1);
        scrollToTheList();
        QVERIFY(!in(row(0), "recentBadge")->isVisible());
        clickIn(0, "recentRowLine");
        QTRY_VERIFY(isOpen(0));
        QVERIFY(!in(row(0), "recentRawSwitch"));
        clickIn(0, "recentCopy");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), empty.text);
    }

    // Clicks on the detail's text and beside its buttons leave the row open.
    void clicksInTheDetailKeepItOpen()
    {
        QVERIFY(m_page.openHome({entry(QStringLiteral("Ein längerer Text, der offen bleibt."),
                                       m_now.addSecs(-60), QStringLiteral("roh"))},
                                m_now));
        QTRY_COMPARE(all("recentRow").size(), 1);
        scrollToTheList();
        clickIn(0, "recentRowLine");
        QTRY_VERIFY(isOpen(0));
        for (const char *name : {"recentDetailText", "recentWordCount", "recentDetail"}) {
            clickIn(0, name);
            QTest::qWait(50);
            QVERIFY2(isOpen(0), name);
        }
    }

    // Delete closes the row and removes the entry once, without a question; the file follows
    // and the sixth entry moves up.
    void deleteReachesTheFile()
    {
        QList<TranscriptionEntry> entries;
        for (int number = 0; number < 6; ++number)
            entries.append(entry(QStringLiteral("Eintrag %1").arg(number), m_now.addSecs(-number)));
        QVERIFY(m_page.openHome(entries, m_now));
        QTRY_COMPARE(all("recentRow").size(), 5);
        scrollToTheList();
        clickIn(1, "recentRowLine");
        QTRY_VERIFY(isOpen(1));
        clickIn(1, "recentDelete");

        QTRY_COMPARE(m_page.history->count(), 5);
        QTRY_COMPARE(all("recentRow").size(), 5);
        QCOMPARE(all("recentDetail").size(), 0);
        QCOMPARE(in(row(4), "recentText")->property("text").toString(), QStringLiteral("Eintrag 5"));
        QVERIFY(m_page.history->drainWrites(5s));
        QFile file(AppSupport::fileURL(QStringLiteral("history.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll().toLower();
        const auto holds = [&saved](const TranscriptionEntry &entry) {
            return saved.contains(entry.id.toString(QUuid::WithoutBraces).toLower().toUtf8());
        };
        QVERIFY(!holds(entries.at(1)));
        QVERIFY(holds(entries.at(0)));
    }
};

QTEST_MAIN(TestHomeRecentList)
#include "TestHomeRecentList.moc"
