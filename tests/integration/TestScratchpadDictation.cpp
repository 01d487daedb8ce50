// Dictation into the scratchpad: while the page is on screen, appended text lands in its
// selected pad and shows at once; once through the whole engine, the text goes into the pad
// and the application in front gets nothing.
#include "DashboardPageWindow.h"
#include "EngineDictation.h"
#include "FileBytes.h"
#include "QuickItems.h"
#include "TestMicrophone.h"
#include "core/dictation/RecordingController.h"
#include "support/LocalizationManager.h"

#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

class TestScratchpadDictation : public QObject
{
    Q_OBJECT

private:
    QString text(DashboardPageWindow &page, const char *objectName)
    {
        return page.text(QString::fromLatin1(objectName));
    }

    QString rowText(DashboardPageWindow &page, int index, const QString &objectName)
    {
        const QList<QQuickItem *> items = QuickItems::findAll(page.window(), objectName);
        return index < items.size() ? items.at(index)->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    // Appends follow the selection and show in the editor, the counts and the row's date; with
    // the page gone nothing is appended.
    void appendsGoToTheSelectedPad()
    {
        DashboardPageWindow page;
        QVERIFY(page.openScratchpad(FileBytes::read(
                QStringLiteral(VEXLO_FIXTURES_DIR "/pads-with-versions/scratchpads.json"))));
        ScratchpadStore &store = *page.pads();
        QTRY_COMPARE(store.activePadID(), store.pads().constFirst().id);
        QTRY_COMPARE(QuickItems::findAll(page.window(), QStringLiteral("padRow")).size(), 3);
        QVERIFY(QQuickTest::qWaitForPolish(page.window()));
        const QString dateBefore = rowText(page, 0, QStringLiteral("padDate"));

        QVERIFY(store.appendToActivePad(QStringLiteral("Hallo")));
        const QString expected = QStringLiteral("Milch\nBrot\nÄpfel\nHallo");
        QCOMPARE(store.pads().constFirst().content, expected);
        QTRY_COMPARE(page.item(QStringLiteral("editor"))->property("text").toString(), expected);
        QCOMPARE(text(page, "statsWords"), QStringLiteral("Wörter: 4"));
        QCOMPARE(text(page, "statsCharacters"), QStringLiteral("Zeichen: 22"));
        QVERIFY(rowText(page, 0, QStringLiteral("padDate")) != dateBefore);

        const QList<QQuickItem *> rows =
                QuickItems::findAll(page.window(), QStringLiteral("padRow"));
        QuickItems::click(page.window(), rows.at(1));
        QTRY_COMPARE(store.activePadID(), store.pads().at(1).id);
        QVERIFY(store.appendToActivePad(QStringLiteral("Nächster Punkt")));
        QCOMPARE(store.pads().at(1).content,
                 QStringLiteral("Vorträge für den Herbst sammeln.\nNächster Punkt"));
        QCOMPARE(store.pads().constFirst().content, expected);

        qobject_cast<QQuickView *>(page.window())->rootObject()->setProperty("selection", "history");
        QTRY_VERIFY(store.activePadID().isNull());
        QVERIFY(!store.appendToActivePad(QStringLiteral("verloren")));
    }

    void aDictationLandsInThePad()
    {
        if (!TestMicrophone::isAvailable())
            QSKIP("needs the microphone of scripts/test-session");
        // First: the window's services make a fresh home, which the engine then lives in.
        DashboardPageWindow page;
        EngineDictation dictation("Hallo Welt\n");
        dictation.opensWindow = false;
        QVERIFY(dictation.prepare());
        ScratchpadStore &store = dictation.engine->scratchpadStore();
        store.updateContent(store.pads().constFirst().id, QStringLiteral("erste Zeile"));

        QVERIFY(page.openScratchpad(std::nullopt, &store));
        QTRY_COMPARE(store.activePadID(), store.pads().constFirst().id);
        // The application the user dictates into is in front of the dashboard.
        QVERIFY(dictation.window.start());

        QVERIFY(dictation.speak(QStringLiteral("Hallo Welt, hier spricht der Test")) > 16000);
        RecordingController &controller = dictation.engine->recordingController();
        QTRY_COMPARE_WITH_TIMEOUT(store.pads().constFirst().content,
                                  QStringLiteral("erste Zeile\nHallo Welt"), 15000);
        QVERIFY2(!controller.hasErrorMessage(), qPrintable(controller.errorMessage()));
        QTRY_COMPARE(page.item(QStringLiteral("editor"))->property("text").toString(),
                     QStringLiteral("erste Zeile\nHallo Welt"));
        QTest::qWait(500);
        QCOMPARE(dictation.window.text(), QString());
        page.close();
    }
};

QTEST_MAIN(TestScratchpadDictation)
#include "TestScratchpadDictation.moc"
