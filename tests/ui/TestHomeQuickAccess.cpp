// The home page's quick settings: the clean-up segments over the stored setting, the language
// chip's text, and chips that only ask; pressed with the mouse and by a screen reader.
#include "QuickItems.h"
#include "QuickScene.h"
#include "ScreenReaderAction.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

class TestHomeQuickAccess : public QObject
{
    Q_OBJECT

private:
    // Empty between tests; the helpers that look into the scene need a successful open() first.
    std::unique_ptr<QuickScene> m_scene;

    SettingsStore &settings() const { return SettingsStore::standard(); }
    // Finds a segment by its level and not by its label, so the lookup does not depend on the
    // language. Null when no segment has that level.
    QQuickItem *segment(const QString &level) const
    {
        for (QQuickItem *item : m_scene->findAll(QStringLiteral("cleanupSegment"))) {
            if (item->property("modelData").toString() == level)
                return item;
        }
        return nullptr;
    }
    // Joins the levels of all selected segments. Two selected at once would give something like
    // "lighthigh" and none an empty text, so comparing with one level also proves that it is the
    // only one.
    QString selected() const
    {
        QString levels;
        for (QQuickItem *item : m_scene->findAll(QStringLiteral("cleanupSegment"))) {
            if (item->property("selected").toBool())
                levels += item->property("modelData").toString();
        }
        return levels;
    }
    // Builds a new scene around the quick settings with the given recognition language. The three
    // counters in the QML go up by one with each request, so a test can read how often a chip has
    // asked. False when the QML does not load or the window does not appear.
    bool open(const QString &recognitionLanguage = QStringLiteral("de"))
    {
        m_scene = std::make_unique<QuickScene>();
        const QString qml = QStringLiteral(R"(
import QtQuick
import Vexlo

HomeQuickAccess {
    property int language: 0
    property int dictionary: 0
    property int snippets: 0
    width: 900
    recognitionLanguage: "%1"
    onOpenLanguage: language++
    onOpenDictionary: dictionary++
    onOpenSnippets: snippets++
}
)").arg(recognitionLanguage);
        if (!m_scene->load(qml.toUtf8())) {
            qWarning() << m_scene->errorString();
            return false;
        }
        // Mouse clicks need a window that is on screen, so this waits until it is exposed.
        return m_scene->place(true) && QTest::qWaitForWindowExposed(m_scene->window());
    }
    void click(QQuickItem *item) { QuickItems::click(m_scene->window(), item); }

private Q_SLOTS:
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }
    void cleanup()
    {
        // The scene goes first, so no living page reacts while the settings are taken back.
        m_scene.reset();
        // The store is shared by all tests; a level left behind would break the "absent" case,
        // which needs no stored value.
        settings().remove(QStringLiteral("cleanup_aggressiveness"));
        settings().remove(QStringLiteral("language"));
    }

    // A stored text that names no level, in another letter case too, selects light and stays.
    void unknownLevelSelectsLight_data()
    {
        QTest::addColumn<QVariant>("stored");
        // An invalid value stands for nothing stored. The test then writes nothing and expects to
        // read back an invalid value.
        QTest::newRow("absent") << QVariant();
        QTest::newRow("letter case") << QVariant(QStringLiteral("Medium"));
        QTest::newRow("no level") << QVariant(QStringLiteral("extreme"));
    }
    void unknownLevelSelectsLight()
    {
        QFETCH(QVariant, stored);
        if (stored.isValid())
            settings().setValue(QStringLiteral("cleanup_aggressiveness"), stored);
        QVERIFY(open());
        QCOMPARE(selected(), QStringLiteral("light"));
        // Light is merely shown: the stored text must be unchanged, so opening the page may not
        // correct it.
        QCOMPARE(settings().storedValue(QStringLiteral("cleanup_aggressiveness")), stored);
        QCOMPARE(segment(QStringLiteral("none"))->property("text").toString(),
                 QStringLiteral("Keine"));
    }

    // Every click writes, the selected segment too; a write made elsewhere shows at once.
    void segmentsWriteAtEveryClick()
    {
        QVERIFY(open());
        // Set up after opening, so just the writes from here on are counted.
        QSignalSpy writes(&settings(), &SettingsStore::changed);
        click(segment(QStringLiteral("none")));
        QTRY_COMPARE(settings().string(QStringLiteral("cleanup_aggressiveness")),
                     QStringLiteral("none"));
        QCOMPARE(selected(), QStringLiteral("none"));
        click(segment(QStringLiteral("none")));
        // One write from each click. The second did not change the level, yet it is announced as
        // well.
        QTRY_COMPARE(writes.size(), 2);
        QCOMPARE(writes.last().first().toString(), QStringLiteral("cleanup_aggressiveness"));

        // Written past the page, straight into the store; the selection has to follow without a
        // click.
        settings().setValue(QStringLiteral("cleanup_aggressiveness"), QStringLiteral("high"));
        QTRY_COMPARE(selected(), QStringLiteral("high"));

        // A screen reader's press is a click.
        QCOMPARE(ScreenReaderAction::run(L(QStringLiteral("cleanup.medium"))),
                 QStringLiteral("push button Press done"));
        QTRY_COMPARE(settings().string(QStringLiteral("cleanup_aggressiveness")),
                     QStringLiteral("medium"));
    }

    void languageChip_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("chip");
        QTest::newRow("de") << "de" << QStringLiteral("DE · Deutsch");
        // The code is put in capitals, but the name is looked up with the letter case as given:
        // "De" finds no "Deutsch" and falls back to the capital code, just as "fr" does.
        QTest::newRow("capital D") << "De" << QStringLiteral("DE · DE");
        QTest::newRow("no name of its own") << "fr" << QStringLiteral("FR · FR");
        // The automatic choice has a translated name. It is looked up while the rows are built,
        // after initTestCase has set German.
        QTest::newRow("auto") << "auto"
                              << QStringLiteral("AUTO · ")
                        + L(QStringLiteral("settings.recognition.auto"));
    }
    void languageChip()
    {
        QFETCH(QString, language);
        QFETCH(QString, chip);
        QVERIFY(open(language));
        QCOMPARE(m_scene->find(QStringLiteral("languageChip"))->property("text").toString(), chip);
    }

    // The chips only call back; no setting changes.
    void chipsOnlyCallBack()
    {
        QVERIFY(open());
        // Watches the store during all the presses below, for the check at the end that nothing
        // was written.
        QSignalSpy writes(&settings(), &SettingsStore::changed);
        // Pairs each chip's object name with the counter that its request raises in the QML of
        // open().
        const QList<std::pair<const char *, const char *>> chips{{"languageChip", "language"},
                                                                 {"dictionaryChip", "dictionary"},
                                                                 {"snippetChip", "snippets"}};
        for (const auto &[name, counter] : chips) {
            click(m_scene->find(QString::fromLatin1(name)));
            QTRY_COMPARE(m_scene->root()->property(counter).toInt(), 1);
        }
        // A screen reader finds the chip by its translated name. Its press raises the snippets
        // from 1 to 2, while the other two counters must stay at 1.
        QCOMPARE(ScreenReaderAction::run(L(QStringLiteral("dashboard.nav.snippets"))),
                 QStringLiteral("push button Press done"));
        QTRY_COMPARE(m_scene->root()->property("snippets").toInt(), 2);
        QCOMPARE(m_scene->root()->property("language").toInt(), 1);
        QCOMPARE(m_scene->root()->property("dictionary").toInt(), 1);
        QCOMPARE(writes.size(), 0);
    }
};

QTEST_MAIN(TestHomeQuickAccess)
#include "TestHomeQuickAccess.moc"
