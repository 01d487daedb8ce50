/*
 * Loads each card from a few lines of QML, gives it fixed numbers and compares the accessible
 * names of its parts, found by object name, with literal texts. Each test reads the German names
 * first, then switches the language on the living scene and reads again, so the texts have to
 * follow without a reload. The language is shared by the whole application and outlasts a test.
 * Decimal comma and thousands point stay the same in both languages.
 */
#include "QuickScene.h"

#include "support/LocalizationManager.h"
#include "ui/dashboard/home/WeeklyChartModel.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <QTimeZone>

// The home page's milestone and weekly cards as a screen reader reads them, and how they follow
// a change of the application language while the numbers keep their forms.
class TestHomeCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and not once for all, because both tests leave the language at
    // English.
    void init() { LocalizationManager::shared().setLanguage(AppLanguage::de); }
    void milestoneCardReadsItsTexts();
    void weeklyCardReadsItsTexts();
};

namespace {

// Returns a marker in place of a name when the item is missing or has no accessible interface, so
// a failed comparison says which of the two it was. The index picks among items sharing one object
// name, such as the week labels.
QString accessibleName(const QuickScene &scene, const QString &objectName, int index = 0)
{
    const QList<QQuickItem *> items = scene.findAll(objectName);
    if (index >= items.size())
        return QStringLiteral("<no %1>").arg(objectName);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(items.at(index));
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<not accessible>");
}

} // namespace

void TestHomeCards::milestoneCardReadsItsTexts()
{
    QuickScene scene;
    QVERIFY2(scene.load(QByteArray(R"(
import QtQuick
import Vexlo

HomeMilestoneRing { width: 320; height: 360; progress: Milestones.progress(23456) }
)")),
             qPrintable(scene.errorString()));
    QVERIFY(scene.place());

    // 23456 words round to 23,5k. The next milestone is 25000, which leaves 25000 - 23456 = 1544
    // words for the sentence below.
    QCOMPARE(accessibleName(scene, "ringCentre"), QStringLiteral("23,5k"));
    QCOMPARE(accessibleName(scene, "ringSub"), QStringLiteral("von 25k"));
    // The sentence without its markup.
    QCOMPARE(accessibleName(scene, "remainLine"),
             QStringLiteral("Noch 1.544 Wörter bis zum nächsten Meilenstein."));

    LocalizationManager::shared().setLanguage(AppLanguage::en);
    QCOMPARE(accessibleName(scene, "ringCentre"), QStringLiteral("23,5k"));
    QCOMPARE(accessibleName(scene, "ringSub"), QStringLiteral("of 25k"));
    QCOMPARE(accessibleName(scene, "remainLine"),
             QStringLiteral("Just 1.544 words to the next milestone."));
    // The card itself has a name too, read from the root item, and it follows the language like
    // its parts.
    QCOMPARE(QAccessible::queryAccessibleInterface(scene.root())->text(QAccessible::Name),
             QStringLiteral("Next goal"));
}

void TestHomeCards::weeklyCardReadsItsTexts()
{
    QuickScene scene;
    QQuickItem *root = scene.load(QByteArray(R"(
import QtQuick
import Vexlo

HomeWeeklyChart { width: 560; height: 300 }
)"));
    QVERIFY2(root, qPrintable(scene.errorString()));
    auto *model = root->property("weeks").value<WeeklyChartModel *>();
    // A property of another type would give null here, so this stops the test before the model is
    // used.
    QVERIFY(model);
    const Calendar iso(QTimeZone("Europe/Berlin"), Qt::Monday, 4);
    // Oldest week first; the last one counts as this week. By the ISO rule the week from Monday,
    // 30 December 2024 is week 1, as it holds the first five days of January; the one before is
    // week 52.
    model->setWeeks({{iso.startOfDay(QDate(2024, 12, 23)), 2000},
                     {iso.startOfDay(QDate(2024, 12, 30)), 2500}},
                    iso);
    QVERIFY(scene.place());

    // From 2000 to 2500 is a rise of 500, or 25 percent, and the average of the two weeks is 2250.
    QCOMPARE(accessibleName(scene, "weeklyThisWeek"), QStringLiteral("2.500"));
    QCOMPARE(accessibleName(scene, "weeklyDelta"), QStringLiteral("+25 %"));
    QCOMPARE(accessibleName(scene, "weeklyAverage"), QStringLiteral("Ø 2.250"));
    QCOMPARE(accessibleName(scene, "weekLabel", 0), QStringLiteral("KW 52"));
    QCOMPARE(accessibleName(scene, "weekLabel", 1), QStringLiteral("KW 1"));

    // Other words, the same numbers and weeks.
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    QCOMPARE(accessibleName(scene, "weeklyThisWeek"), QStringLiteral("2.500"));
    QCOMPARE(accessibleName(scene, "weeklyDelta"), QStringLiteral("+25%"));
    QCOMPARE(accessibleName(scene, "weeklyAverage"), QStringLiteral("avg 2.250"));
    QCOMPARE(accessibleName(scene, "weekLabel", 0), QStringLiteral("W52"));
    QCOMPARE(accessibleName(scene, "weekLabel", 1), QStringLiteral("W1"));
}

QTEST_MAIN(TestHomeCards)
#include "TestHomeCards.moc"
