// The dictionary page in the real dashboard window: imports and their banner, deleting from the
// context menu, the switch to the empty state; and what its snapshots show.
#include "DashboardPageWindow.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "QuickItems.h"
#include "UiShot.h"
#include "support/LocalizationManager.h"
#include "ui/theme/Quib.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// Each window test opens the page with its own starting pairs, acts through real clicks and reads
// the result back from the items on screen; the file picker is answered by the test and not by a
// dialog. cleanup() closes the window after each test, so no pairs or banner carry over. The
// snapshots at the end run the separate tool and use the page object only to write a file.
class TestDictionaryPage : public QObject
{
    Q_OBJECT

private:
    DashboardPageWindow m_page;

    QString text(const QString &objectName) const { return m_page.text(objectName); }
    bool shown(const QString &objectName) const { return m_page.shown(objectName); }
    QStringList rows() const { return m_page.dictionaryRows(); }
    // The answer must be set before the click, because the click is what asks the picker. It stays
    // set until it is changed, and an empty one counts as a cancel.
    void pickAndImport(const QString &path)
    {
        m_page.picker.answer = path;
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("importButton")));
    }
    // The dot's colour is how the tests tell a success from a failure, apart from the banner's
    // words.
    QColor dotColour() const
    {
        return m_page.item(QStringLiteral("importBannerDot"))->property("color").value<QColor>();
    }
    static QByteArray pairs(const QList<std::pair<QString, QString>> &list)
    {
        return DashboardPageWindow::pairs(list);
    }

private Q_SLOTS:
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    // Runs after a failed test too, so one that stops while the language is English doesn't spoil
    // the German texts the next one expects.
    void cleanup()
    {
        m_page.close();
        LocalizationManager::shared().setLanguage(AppLanguage::de);
    }

    // New pairs land at the end; known wrong words in another case add nothing; the failures
    // keep the list as it is and say why in the warning colour.
    void importsAndTheirBanner()
    {
        QVERIFY(m_page.openDictionary(pairs({{"Kuber Netis", "Kubernetes"}, {"Zivoza", "Zivosa"}})));
        // Opening the page alone must not open the picker. This also fixes the starting point for
        // the count of openings further down.
        QCOMPARE(m_page.picker.openings, 0);

        // Three lines but two pairs: the heading "falsch,richtig" is not taken as a pair, so the
        // banner says 2 and the list grows from 2 to 4.
        pickAndImport(m_page.writeFile("new.csv", "falsch,richtig\nteh,the\nrecieve,receive\n"));
        QCOMPARE(m_page.picker.lastTitle, QStringLiteral("Wörterbuch importieren"));
        QTRY_COMPARE(rows(),
                     (QStringList{"Kuber Netis → Kubernetes", "Zivoza → Zivosa", "teh → the",
                                  "recieve → receive"}));
        QVERIFY(shown(QStringLiteral("importBanner")));
        QCOMPARE(text(QStringLiteral("importBannerText")), QStringLiteral("Paare importiert: 2"));
        QCOMPARE(dotColour(), Quib::brandPrimary());

        // "KUBER NETIS" matches the known "Kuber Netis" regardless of case, so K8s doesn't replace
        // Kubernetes. The row is valid all the same, which makes this a success with 0 pairs and
        // not the failure that an empty file gives.
        pickAndImport(m_page.writeFile("known.csv", "KUBER NETIS,K8s\n"));
        QCOMPARE(text(QStringLiteral("importBannerText")), QStringLiteral("Paare importiert: 0"));
        QCOMPARE(rows().size(), 4);

        pickAndImport(m_page.writeFile("empty.csv", ""));
        QCOMPARE(text(QStringLiteral("importBannerText")),
                 QStringLiteral("Keine gültigen Zeilen in der CSV gefunden."));
        QCOMPARE(dotColour(), Quib::statusWarning());

        // writeFile() creates present.csv, and the suffix turns its path into one where no file
        // exists. Only the start of the message is compared, since the reason after the colon is
        // not fixed here.
        pickAndImport(m_page.writeFile("present.csv", "") + QStringLiteral(".missing"));
        QVERIFY2(text(QStringLiteral("importBannerText"))
                         .startsWith(QStringLiteral("CSV konnte nicht gelesen werden: ")),
                 qPrintable(text(QStringLiteral("importBannerText"))));
        QCOMPARE(rows().size(), 4);

        // A cancel changes nothing, the banner included; close removes it.
        const QString before = text(QStringLiteral("importBannerText"));
        m_page.picker.answer.clear();
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("importButton")));
        // Four imports and the cancel: the picker was opened each time, also when nothing came of
        // it.
        QCOMPARE(m_page.picker.openings, 5);
        QCOMPARE(text(QStringLiteral("importBannerText")), before);
        QCOMPARE(rows().size(), 4);
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("importBannerClose")));
        QTRY_VERIFY(!shown(QStringLiteral("importBanner")));
    }

    // A success is said in the language of the moment; a failure keeps the words it was said in.
    void aLanguageSwitchRewordsOnlyASuccess()
    {
        QVERIFY(m_page.openDictionary(pairs({{"alt", "neu"}})));
        pickAndImport(m_page.writeFile("one.csv", "teh,the\n"));
        QCOMPARE(text(QStringLiteral("importBannerText")), QStringLiteral("Paare importiert: 1"));
        // No new import happens here, so the banner that is already showing has to change its own
        // words.
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        QTRY_COMPARE(text(QStringLiteral("importBannerText")), QStringLiteral("Pairs imported: 1"));
        QCOMPARE(text(QStringLiteral("toolbarTitle")), QStringLiteral("Dictionary"));

        // A file of nothing but blank lines has no valid row either, so this import ends as a
        // failure.
        pickAndImport(m_page.writeFile("empty.txt", "\n\n"));
        LocalizationManager::shared().setLanguage(AppLanguage::de);
        // Waiting for the title makes sure that the switch has reached the window before the
        // banner is read. Without the wait, an unchanged banner could just mean that it was read
        // too early.
        QTRY_COMPARE(text(QStringLiteral("toolbarTitle")), QStringLiteral("Wörterbuch"));
        QCOMPARE(text(QStringLiteral("importBannerText")),
                 QStringLiteral("Keine gültigen Zeilen in der CSV gefunden."));
    }

    // The pairs are listed while the banner says they are not in the file.
    void aFailedSaveIsShown()
    {
        QVERIFY(m_page.openDictionary(pairs({{"alt", "neu"}})));
        // Written before the limit is set, because its 24 bytes are themselves more than 16.
        const QString file = m_page.writeFile("two.csv", "teh,the\nrecieve,receive\n");
        {
            // The limit lives only inside these braces, around the import whose save has to fail.
            // isActive() makes sure that it took hold, as otherwise the save would simply succeed.
            FileSizeLimit limit(16);
            QVERIFY(limit.isActive());
            pickAndImport(file);
        }
        QVERIFY2(
                text(QStringLiteral("importBannerText"))
                        .startsWith(QStringLiteral("Wörterbuch konnte nicht gespeichert werden: ")),
                qPrintable(text(QStringLiteral("importBannerText"))));
        QCOMPARE(dotColour(), Quib::statusWarning());
        // One pair from the start and two imported: the failed save doesn't take the new ones out
        // of the list.
        QTRY_COMPARE(rows().size(), 3);
    }

    // Deleting the last pair from its context menu shows the empty state and leaves [] behind.
    void deletingTheLastPair()
    {
        QVERIFY(m_page.openDictionary(pairs({{"alt", "neu"}})));
        QVERIFY(shown(QStringLiteral("toolbarAdd")));
        QVERIFY(!shown(QStringLiteral("dictionaryEmptyState")));
        // Hairlines stand between rows, so a single row has none.
        QVERIFY(!shown(QStringLiteral("dictionaryRowHairline")));

        QQuickItem *row = m_page.item(QStringLiteral("dictionaryRow"));
        // mouseClick() takes window coordinates, so the point, 40 in from the row's left edge and
        // at half its height, is mapped out of the row first.
        QTest::mouseClick(m_page.window(), Qt::RightButton, {},
                          row->mapToScene(QPointF(40, row->height() / 2)).toPoint());
        // The menu's entry has to be on screen before it can be clicked.
        QTRY_VERIFY(shown(QStringLiteral("dictionaryRowDelete")));
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("dictionaryRowDelete")));

        QTRY_VERIFY(shown(QStringLiteral("dictionaryEmptyState")));
        QVERIFY(!shown(QStringLiteral("toolbarAdd")));
        QVERIFY(!shown(QStringLiteral("infoHeader")));
        // The plus and the info header go with the last pair, but importing must still be possible
        // from the empty state.
        QVERIFY(shown(QStringLiteral("importButton")));
        QCOMPARE(QJsonDocument::fromJson(FileBytes::read(DashboardPageWindow::dictionaryPath()))
                         .array(),
                 QJsonArray());
    }

    // What a shot of the page shows: the empty state, the demo pairs of a first start, and an
    // import through --pick.
    void snapshots()
    {
        const QString fixtures = QStringLiteral(VEXLO_FIXTURES_DIR);
        UiShot::Result empty = UiShot::run(QStringLiteral("dashboard"),
                                           {QStringLiteral("--page"), QStringLiteral("dictionary"),
                                            QStringLiteral("--fixture"),
                                            fixtures + QStringLiteral("/dictionary-empty")});
        QCOMPARE(empty.exitCode, 0);
        // The name doubles as the failure message, so the output says which part of the empty
        // state was not visible.
        for (const char *name : {"emptyStateTile", "emptyStateTitle", "emptyStateAction",
                                 "emptyStateHint", "importButton"})
            QVERIFY2(empty.item(QString::fromLatin1(name)).value("visible").toBool(), name);
        QVERIFY(!empty.item(QStringLiteral("toolbarAdd")).value("visible").toBool());
        // Stricter than the check of the plus above: no row may be among the items at all, not
        // even a hidden one.
        QVERIFY(!empty.hasItem(QStringLiteral("dictionaryRow")));

        // No dictionary file at all.
        UiShot::Result demo = UiShot::run(QStringLiteral("dashboard"),
                                          {QStringLiteral("--page"), QStringLiteral("dictionary")});
        QCOMPARE(demo.exitCode, 0);
        int rowCount = 0;
        int hairlines = 0;
        for (const QJsonValue &value : demo.items) {
            const QJsonObject entry = value.toObject();
            // The comparison adds 1 for a match and 0 otherwise. Hairlines count only when
            // visible, as an item may be listed although it is hidden.
            rowCount += entry.value("objectName") == QLatin1String("dictionaryRow");
            hairlines += entry.value("objectName") == QLatin1String("dictionaryRowHairline")
                    && entry.value("visible").toBool();
        }
        // With a single row the next check would compare 0 with 0 and prove nothing about the
        // hairlines.
        QVERIFY(rowCount > 1);
        QCOMPARE(hairlines, rowCount - 1);
        QVERIFY(demo.item(QStringLiteral("infoHeader")).value("visible").toBool());
        QVERIFY(!demo.item(QStringLiteral("dictionaryEmptyState")).value("visible").toBool());

        const QString csv = m_page.writeFile("shot.csv", "Kuber Netis,Kubernetes\n");
        // --pick supplies the path that the picker answers with, and the click on the import
        // button then uses it, like pickAndImport() in the live window.
        UiShot::Result imported = UiShot::run(
                QStringLiteral("dashboard"),
                {QStringLiteral("--page"), QStringLiteral("dictionary"), QStringLiteral("--fixture"),
                 fixtures + QStringLiteral("/dictionary-three"), QStringLiteral("--pick"), csv,
                 QStringLiteral("--click"), QStringLiteral("importButton")});
        QCOMPARE(imported.exitCode, 0);
        QStringList wrongWords;
        for (const QJsonValue &value : imported.items) {
            if (value.toObject().value("objectName") == QLatin1String("wrongWord"))
                wrongWords.append(value.toObject().value("text").toString());
        }
        // Three pairs from the fixture and one from the file, which has to come last.
        QCOMPARE(wrongWords.size(), 4);
        QCOMPARE(wrongWords.last(), QStringLiteral("Kuber Netis"));
        QVERIFY(imported.item(QStringLiteral("importBanner")).value("visible").toBool());
    }
};

// Supplies main() and runs the private slots in the order they are declared, with cleanup() after
// each test.
QTEST_MAIN(TestDictionaryPage)
#include "TestDictionaryPage.moc"
