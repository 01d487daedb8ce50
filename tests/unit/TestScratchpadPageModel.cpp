// What the scratchpad page reads of its model: counts of a pad's text, its version previews and
// the page's date texts in the application language.
#include "TempHome.h"
#include "storage/ScratchpadStore.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/dashboard/ScratchpadPageModel.h"

#include <QTest>

// Each function ending in _data fills the rows for the slot of the same name, and QTEST compares a
// result with the named column of the current row.
class TestScratchpadPageModel : public QObject
{
    Q_OBJECT

private:
    // Must stay declared before m_settings, whose initializer asks it for the config path. Both
    // live as long as the test object, so a later row opens the pads an earlier one saved.
    TempHome m_home;
    SettingsStore m_settings{m_home.configHome() + QStringLiteral("/Vexlo/Vexlo.json")};

private Q_SLOTS:
    // Qt Test runs this after each data row too. The clock and the language belong to the whole
    // process, so a fixed time or English would otherwise leak into the next row.
    void cleanup()
    {
        ScratchpadPageModel::setClock({});
        LocalizationManager::shared().setLanguage(AppLanguage::de);
    }

    void selectedPadFigures_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("canCopy");

        // 2 + 5 + 3 + 5 + 1 spaces and letters plus the line feed make 17; runs of spaces yield no
        // empty words.
        QTest::newRow("spaces around two words")
                << QStringLiteral("  hello   world \n") << 2 << 17 << true;
        // Two code units that a reader sees as one character.
        QTest::newRow("combining accent") << QStringLiteral("e\u0301") << 1 << 1 << true;
        // Thumb and skin tone are four UTF-16 units but one character; with the space, "o" and "k"
        // that makes 4.
        QTest::newRow("emoji with modifier")
                << QStringLiteral("\U0001F44D\U0001F3FD ok") << 2 << 4 << true;
        // Five words of four letters and four separators give 24, since "\r\n" counts as one
        // character. The no-break space splits words as well.
        QTest::newRow("tabs and line breaks split")
                << QStringLiteral("eins\tzwei\r\ndrei\u2028vier\u00A0fünf") << 5 << 24 << true;
        // Spaces alone are no word, yet they can be copied.
        QTest::newRow("blank") << QStringLiteral("   ") << 0 << 3 << true;
        QTest::newRow("empty") << QString() << 0 << 0 << false;
    }

    // The page's pad holds the text; the counts and the copy button follow it.
    void selectedPadFigures()
    {
        QFETCH(QString, content);
        ScratchpadStore store(m_settings);
        ScratchpadPageModel model;
        model.setStore(&store);
        model.setOnScreen(true);
        const QUuid pad = store.pads().constFirst().id;
        // Nothing here sets the active pad on the store directly; connecting the model and showing
        // it has to select the first one.
        QCOMPARE(store.activePadID(), pad);
        model.setContent(content);

        QCOMPARE(store.pads().constFirst().content, content);
        QCOMPARE(model.content(), content);
        QTEST(model.wordCount(), "words");
        QTEST(model.characterCount(), "characters");
        QTEST(model.canCopy(), "canCopy");
    }

    // A version's preview is its first 80 characters, nothing added; every row has its date.
    void versionPreviews()
    {
        ScratchpadStore store(m_settings);
        ScratchpadPageModel model;
        model.setStore(&store);
        model.setOnScreen(true);
        QString long120;
        // Every tenth character is an "e" with a combining accent, so 120 characters take 132 code
        // units.
        for (int index = 0; index < 120; ++index)
            long120.append(index % 10 == 9 ? QStringLiteral("e\u0301") : QStringLiteral("a"));
        // A new pad keeps the texts of earlier rows out of the version count. Its first text
        // replaces an empty one and saves no version; "kurz" then pushes long120 into the list.
        model.createPad();
        model.setContent(long120);
        model.setContent(QStringLiteral("kurz"));

        QCOMPARE(model.versionCount(), 1);
        const QVariantMap version = model.versions().constFirst().toMap();
        const QString preview = version.value(QStringLiteral("preview")).toString();
        // The first 80 characters include 8 accented ones, hence 80 + 8 = 88 code units.
        QCOMPARE(preview, long120.left(88));
        QCOMPARE(version.value(QStringLiteral("date")).toString(),
                 ScratchpadPageModel::fullDate(store.pads().constFirst().versions.first().savedAt));
    }

    void dateTexts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("fullDate");

        QTest::newRow("de") << AppLanguage::de << QStringLiteral("— 14. März · 10:00 —")
                            << QStringLiteral("14.03. 10:00");
        QTest::newRow("en") << AppLanguage::en << QStringLiteral("— 14. March · 10:00 —")
                            << QStringLiteral("14.03. 10:00");
    }

    // At a fixed clock, in the application language and the system's time zone.
    void dateTexts()
    {
        QFETCH(AppLanguage, language);
        LocalizationManager::shared().setLanguage(language);
        const QDateTime now(QDate(2025, 3, 14), QTime(10, 0));
        // The lambda holds its own copy of the time, so it stays valid until cleanup() replaces
        // it.
        ScratchpadPageModel::setClock([now] { return now; });
        ScratchpadPageModel model;

        QTEST(model.dateMarker(), "marker");
        // The same instant is handed over in UTC, so 10:00 comes out only if it is converted back
        // to local time.
        QTEST(ScratchpadPageModel::fullDate(now.toUTC()), "fullDate");
    }

    void relativeDates_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("phrase");

        // 359 seconds are 5 minutes and 59 seconds; the rest is dropped, not rounded up.
        QTest::newRow("minutes") << AppLanguage::de << 5 * 60 + 59 << QStringLiteral("vor 5 Min.");
        QTest::newRow("hours before minutes")
                << AppLanguage::de << 3 * 3600 + 120 << QStringLiteral("vor 3 Std.");
        QTest::newRow("days") << AppLanguage::de << 86400 + 3600 << QStringLiteral("vor 1 Tag");
        // 13 days are one whole week and six days, which still reads as one week.
        QTest::newRow("weeks") << AppLanguage::de << 13 * 86400 << QStringLiteral("vor 1 Woche");
        QTest::newRow("english") << AppLanguage::en << 5 * 60 << QStringLiteral("5 min. ago");
        QTest::newRow("future") << AppLanguage::en << -2 * 86400 << QStringLiteral("in 2 days");
    }

    // Short units in the largest calendar unit that is not zero.
    void relativeDates()
    {
        QFETCH(AppLanguage, language);
        QFETCH(int, secondsAgo);
        LocalizationManager::shared().setLanguage(language);
        const QDateTime now(QDate(2025, 3, 14), QTime(10, 0));
        ScratchpadPageModel::setClock([now] { return now; });
        ScratchpadPageModel model;

        // A negative secondsAgo moves the date past the clock, which is how the "future" row gets
        // its phrase.
        QTEST(model.relativeDate(now.addSecs(-secondsAgo)), "phrase");
    }
};

QTEST_GUILESS_MAIN(TestScratchpadPageModel)
#include "TestScratchpadPageModel.moc"
