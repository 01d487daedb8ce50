/*
 * Pins down the dashboard's pages: their order, the raw strings that stand for them and their
 * labels in each application language. The first test converts in both directions, the second
 * switches the shared LocalizationManager and collects one joined line of labels per language.
 */
#include "models/DashboardSection.h"
#include "support/LocalizationManager.h"

#include <QTest>

class TestDashboardSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void casesInPageOrder()
    {
        QStringList raw;
        for (const DashboardSection section : allCases<DashboardSection>())
            raw.append(rawValue(section));
        QCOMPARE(raw,
                 QStringList({"home", "milestones", "history", "snippets", "dictionary",
                              "scratchpad"}));
        QCOMPARE(fromRawValue<DashboardSection>(u"history"), DashboardSection::history);
        // Unknown strings give no section, and "Home" fails too because case matters.
        QCOMPARE(fromRawValue<DashboardSection>(u"settings"), std::nullopt);
        QCOMPARE(fromRawValue<DashboardSection>(u"Home"), std::nullopt);
        QCOMPARE(labelKey(DashboardSection::scratchpad), QStringLiteral("dashboard.nav.scratchpad"));
    }

    void labelsFollowTheApplicationLanguage()
    {
        LocalizationManager &manager = LocalizationManager::shared();
        QStringList languages;
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::hr}) {
            // The manager is shared by the whole process, so the language must be set before
            // label() is called and stays set after the loop.
            manager.setLanguage(language);
            QStringList labels;
            for (const DashboardSection section : allCases<DashboardSection>()) {
                const QString text = label(section);
                QVERIFY2(text != labelKey(section), qPrintable(text)); // every page has a text
                labels.append(text);
            }
            languages.append(labels.join(u'|'));
        }
        QCOMPARE(languages.at(0),
                 QStringLiteral("Home|Milestones|History|Snippets|Dictionary|Scratchpad"));
        QCOMPARE(languages.at(1),
                 QStringLiteral("Start|Meilensteine|Verlauf|Textbausteine|Wörterbuch|Notizblock"));
        // Croatian only has to differ from English somewhere, so a single page with the same word
        // in both would pass.
        QVERIFY(languages.at(2) != languages.at(0));
    }
};

QTEST_GUILESS_MAIN(TestDashboardSection)
#include "TestDashboardSection.moc"
