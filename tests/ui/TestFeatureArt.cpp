/*
 * Loads the FeatureArt element into a scene for each feature name and checks which drawing
 * appears, then switches the language while two drawings are loaded and compares their texts
 * before and after. Small helpers build the QML source and collect the texts of the items found.
 * The language belongs to the whole process and the switching test ends in English, so German is
 * set again before every test and data row.
 */
#include "QuickScene.h"

#include "support/AppLanguage.h"
#include "support/LocalizationManager.h"

#include <QQuickItem>
#include <QTest>

// The feature demonstrations: each feature its own drawing, and a change of the application
// language changes their texts but not the default shortcut or the dictionary's words.
class TestFeatureArt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void eachFeatureItsOwnDrawing_data();
    void eachFeatureItsOwnDrawing();
    void languageSwitchKeepsShortcutAndWords();
};

namespace {

// Item names of the drawings. Each row checks the whole list, so a drawing that appears beside the
// expected one fails too; a new drawing belongs here and in the data rows.
const QStringList arts{"inlineTranslateArt", "selectionTranslateArt", "cleanupArt", "dictionaryArt",
                       "pillArt"};

// The name is put between the quotes as it stands, so it must not contain a quote or a backslash.
QByteArray featureArt(const QString &feature)
{
    return QStringLiteral("import QtQuick\nimport Vexlo\nFeatureArt { feature: \"%1\" }")
            .arg(feature)
            .toUtf8();
}

// Keeps the order of the items, so comparing the result with a list also checks the order of the
// words.
QStringList texts(const QList<QQuickItem *> &items)
{
    QStringList result;
    for (const QQuickItem *item : items)
        result.append(item->property("text").toString());
    return result;
}

} // namespace

void TestFeatureArt::init()
{
    LocalizationManager::shared().setLanguage(AppLanguage::de);
}

void TestFeatureArt::eachFeatureItsOwnDrawing_data()
{
    QTest::addColumn<QString>("feature");
    QTest::addColumn<QString>("art");

    QTest::newRow("inline") << "inline"
                            << "inlineTranslateArt";
    QTest::newRow("selection") << "selection"
                               << "selectionTranslateArt";
    QTest::newRow("cleanup") << "cleanup"
                             << "cleanupArt";
    QTest::newRow("dictionary") << "dictionary"
                                << "dictionaryArt";
    QTest::newRow("pill") << "pill"
                          << "pillArt";
    // An empty name matches no drawing, so all of them must be absent and the element must take up
    // no space.
    QTest::newRow("unknown") << "nosuch"
                             << "";
}

void TestFeatureArt::eachFeatureItsOwnDrawing()
{
    QFETCH(QString, feature);
    QFETCH(QString, art);

    QuickScene scene;
    QVERIFY2(scene.load(featureArt(feature)), qPrintable(scene.errorString()));
    for (const QString &name : arts)
        QCOMPARE(scene.find(name) != nullptr, name == art);
    if (art.isEmpty())
        QCOMPARE(scene.root()->size(), QSizeF(0, 0));
    else
        QVERIFY(!scene.root()->size().isEmpty());

    // The two before-and-after drawings: plain first, focused second.
    if (QQuickItem *first = scene.find(QStringLiteral("firstField"))) {
        QCOMPARE(first->property("focused").toBool(), false);
        QCOMPARE(scene.find(QStringLiteral("secondField"))->property("focused").toBool(), true);
        // The search starts at the first field, so a glow belonging to the second is not picked
        // up.
        QVERIFY(scene.find(QStringLiteral("demoFieldGlow"), first)->isVisible() == false);
    }
}

void TestFeatureArt::languageSwitchKeepsShortcutAndWords()
{
    QuickScene selection;
    QVERIFY2(selection.load(featureArt(QStringLiteral("selection"))),
             qPrintable(selection.errorString()));
    QuickScene dictionary;
    QVERIFY2(dictionary.load(featureArt(QStringLiteral("dictionary"))),
             qPrintable(dictionary.errorString()));
    // These lambdas look the item up again at each call, so they give the text as it is after the
    // switch.
    auto caption = [&] {
        return selection.find(QStringLiteral("selectionLanguage"))->property("text").toString();
    };
    auto shortcut = [&] {
        return selection.find(QStringLiteral("selectionShortcut"))->property("text").toString();
    };
    auto title = [&] {
        return dictionary.find(QStringLiteral("dictionaryTitle"))->property("text").toString();
    };
    const QStringList words{"Vexlo", "Kovač", "Ghostty", "Deutsche Bahn", "Silero-VAD"};

    const QString germanCaption = caption();
    const QString germanTitle = title();
    QCOMPARE(germanTitle, QStringLiteral("Wörterbuch"));
    QCOMPARE(shortcut(), QStringLiteral("Alt+Shift+T"));
    QCOMPARE(texts(dictionary.findAll(QStringLiteral("dictionaryWord"))), words);

    LocalizationManager::shared().setLanguage(AppLanguage::en);
    // Any change from the German caption will do here; the title is then compared with its exact
    // English word.
    QTRY_VERIFY(caption() != germanCaption);
    QCOMPARE(title(), QStringLiteral("Dictionary"));
    QCOMPARE(shortcut(), QStringLiteral("Alt+Shift+T"));
    QCOMPARE(texts(dictionary.findAll(QStringLiteral("dictionaryWord"))), words);
}

QTEST_MAIN(TestFeatureArt)
#include "TestFeatureArt.moc"
