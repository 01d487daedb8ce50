// The settings panel and its panes as the snapshot tool draws them.
#include "SettingsWindow.h"
#include "UiShot.h"
#include "app/SettingsSection.h"

#include <QRectF>
#include <QTest>

namespace {

// Missing fields read as 0, so an item without geometry becomes an empty rectangle at the origin.
QRectF rect(const QJsonObject &item)
{
    return QRectF(item[QStringLiteral("x")].toDouble(), item[QStringLiteral("y")].toDouble(),
                  item[QStringLiteral("width")].toDouble(),
                  item[QStringLiteral("height")].toDouble());
}

} // namespace

class TestSettingsShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the smallest dashboard window the requested section's panel keeps 34 from every edge.
    void requestedSectionFillsTheSmallestWindow()
    {
        const UiShot::Result shot = UiShot::run(
                QStringLiteral("dashboard"),
                {QStringLiteral("--page"), QStringLiteral("home"), QStringLiteral("--arg"),
                 QStringLiteral("settingsSection=permissions"), QStringLiteral("--size"),
                 QStringLiteral("880x600"), QStringLiteral("--at"), QStringLiteral("200")});
        // The tool's error output is printed on failure, since the exit code alone does not say
        // what went wrong.
        QVERIFY2(shot.exitCode == 0, qPrintable(shot.errorOutput));
        const QRectF panel = rect(shot.item(QStringLiteral("settingsPanel")));
        // 34 on both sides takes 68 from each dimension, leaving a panel of 812 by 532.
        QCOMPARE(panel, QRectF(34, 34, 880 - 68, 600 - 68));
        const QJsonObject pane = shot.item(QStringLiteral("permissionsPane"));
        QVERIFY(pane[QStringLiteral("visible")].toBool());
        // Only the pane's top left corner has to be inside the panel; its content may be longer
        // than the space shown.
        QVERIFY(panel.contains(rect(pane).topLeft()));
        QCOMPARE(
                shot.item(QStringLiteral("settingsSectionTitle"))[QStringLiteral("text")].toString(),
                QStringLiteral("Permissions"));
        // The sidebar entry of the section must be visible as well, even at this window height.
        QVERIFY(shot.item(QStringLiteral("settingsSection_permissions"))[QStringLiteral("visible")]
                        .toBool());
    }

    // Every section has a shot of its pane alone, and the pane loads.
    void everyPaneHasItsShot_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("pane");
        // The rows come from the enum itself, so a new section is tested without touching this
        // list. Its raw value also names its shot.
        for (const SettingsSection section : allCases<SettingsSection>()) {
            const QString name = rawValue(section);
            QTest::newRow(qPrintable(name)) << name << SettingsWindow::paneName(section);
        }
    }

    // Renders the pane twice: alone, as in "settings-general", and within the whole panel opened
    // at that section. A pane that loads only in one of the two places fails.
    void everyPaneHasItsShot()
    {
        QFETCH(QString, section);
        QFETCH(QString, pane);
        const UiShot::Result shot = UiShot::run(QStringLiteral("settings-") + section);
        QVERIFY2(shot.exitCode == 0, qPrintable(shot.errorOutput));
        QVERIFY(shot.hasItem(pane));
        // Only the width is fixed, at 660. The height is left open because it depends on the pane.
        QCOMPARE(shot.image.width(), 604 + 56);
        const UiShot::Result panel =
                UiShot::run(QStringLiteral("settings"), {QStringLiteral("--section"), section});
        QVERIFY2(panel.exitCode == 0, qPrintable(panel.errorOutput));
        QVERIFY(panel.hasItem(pane));
        // The full panel keeps one size whatever section it shows.
        QCOMPARE(panel.image.size(), QSize(860, 600));
    }
};

QTEST_GUILESS_MAIN(TestSettingsShots)
#include "TestSettingsShots.moc"
