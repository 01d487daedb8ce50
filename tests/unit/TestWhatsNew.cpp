/*
 * Holds the list of release notes to its expected content and to the resources it points to. The
 * tests compare the order and size of the releases, the way string keys are formed from version
 * and position, and the lookup by exact version. They also check that item ids stay the same
 * between calls, and that the keys and symbol names lead to a real text and icon. A new release
 * therefore needs its entries in the lists here as well as its strings.
 */
#include "app/SymbolIcon.h"
#include "models/WhatsNew.h"
#include "support/StringsTable.h"

#include <QSet>
#include <QTest>

class TestWhatsNew : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueIsNewestFirst()
    {
        const QList<WhatsNewRelease> &catalog = WhatsNew::catalog();
        QStringList versions;
        QList<int> itemCounts;
        for (const WhatsNewRelease &release : catalog) {
            versions << release.version;
            itemCounts << int(release.items.size());
        }
        // Spelled out in full, newest first, so a release added at the wrong place fails. The
        // counts below follow the same order.
        QCOMPARE(versions,
                 (QStringList{"0.1.0", "0.0.32", "0.0.24", "0.0.23", "0.0.21", "0.0.20", "0.0.14",
                              "0.0.12"}));
        QCOMPARE(itemCounts, (QList<int>{3, 2, 1, 2, 3, 4, 4, 3}));

        // Every key follows the version: "whatsnew.v0_1_0.headline", "whatsnew.v0_1_0.i1.title".
        for (const WhatsNewRelease &release : catalog) {
            // The version is copied first because replace() changes the string it is called on;
            // the catalogue itself is constant.
            const QString prefix = QStringLiteral("whatsnew.v")
                    + QString(release.version).replace(u'.', u'_') + QLatin1Char('.');
            QCOMPARE(release.headlineKey, prefix + QStringLiteral("headline"));
            for (int i = 0; i < release.items.size(); ++i) {
                // Items are numbered from 1 in the keys but from 0 in the list, so moving an item
                // means renaming its keys.
                const QString item = prefix + QStringLiteral("i%1.").arg(i + 1);
                QCOMPARE(release.items[i].titleKey, item + QStringLiteral("title"));
                QCOMPARE(release.items[i].textKey, item + QStringLiteral("text"));
            }
        }
        QCOMPARE(catalog.first().items[1].systemImage,
                 QStringLiteral("slider.horizontal.below.rectangle"));
        QCOMPARE(catalog.last().items[2].systemImage, QStringLiteral("globe"));
    }

    void lookupIsExact_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("items"); // -1: no release
        QTest::newRow("newest") << "0.1.0" << 3;
        QTest::newRow("one item") << "0.0.24" << 1;
        QTest::newRow("oldest") << "0.0.12" << 3;
        // Versions are compared as text: "0.1" does not find "0.1.0", and the spaces and letters
        // in the next rows are not trimmed.
        QTest::newRow("shortened") << "0.1" << -1;
        QTest::newRow("trailing space") << "0.1.0 " << -1;
        QTest::newRow("leading letter") << "v0.1.0" << -1;
        QTest::newRow("empty") << "" << -1;
        // Lies between 0.0.21 and 0.0.23; the nearest release is not offered in its place.
        QTest::newRow("between two releases") << "0.0.22" << -1;
    }

    void lookupIsExact()
    {
        QFETCH(QString, version);
        QFETCH(int, items);
        const std::optional<WhatsNewRelease> release = WhatsNew::release(version);
        QCOMPARE(release.has_value(), items >= 0);
        if (release) {
            QCOMPARE(release->version, version);
            QCOMPARE(int(release->items.size()), items);
        }
    }

    void itemIdsStayForTheProcess()
    {
        // Collects the ids through release() and not from the catalogue directly, so a lookup that
        // made new ids for its result would be noticed.
        const auto ids = [] {
            QList<QUuid> list;
            for (const WhatsNewRelease &release : WhatsNew::catalog()) {
                // Kept in a variable because the loop below runs over a list inside it; a
                // temporary result could be gone before the first item is read.
                const std::optional<WhatsNewRelease> found = WhatsNew::release(release.version);
                for (const WhatsNewItem &item : found->items)
                    list << item.id;
            }
            return list;
        };
        const QList<QUuid> first = ids();
        // The sum of the item counts in the first test, 3 + 2 + 1 + 2 + 3 + 4 + 4 + 3, and to be
        // changed along with them.
        QCOMPARE(first.size(), 22);
        QCOMPARE(ids(), first);
        // A set drops duplicates, so an equal size means that no two items share an id, even
        // across releases.
        QCOMPARE(QSet<QUuid>(first.begin(), first.end()).size(), 22);
        QVERIFY(!first.contains(QUuid()));
    }

    // Every language has the base table's keys (TestLocalization); so a key in the base table
    // has a text everywhere.
    void everyKeyHasATextAndEverySymbolAnIcon()
    {
        const StringsTable table = StringsTable::load(
                QStringLiteral(VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle/"
                                                "Localizable.strings"));
        // Checked before the keys, so that a table that failed to load is reported as that and not
        // as a missing headline.
        QVERIFY(table.error().isEmpty());
        for (const WhatsNewRelease &release : WhatsNew::catalog()) {
            QVERIFY2(table.contains(release.headlineKey), qPrintable(release.headlineKey));
            for (const WhatsNewItem &item : release.items) {
                QVERIFY2(table.contains(item.titleKey), qPrintable(item.titleKey));
                QVERIFY2(table.contains(item.textKey), qPrintable(item.textKey));
                QVERIFY2(SymbolIcon::exists(item.systemImage), qPrintable(item.systemImage));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestWhatsNew)
#include "TestWhatsNew.moc"
