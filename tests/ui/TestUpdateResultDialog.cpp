/*
 * Presents two results of an update check one after the other and reads back the message box each
 * produces. present() puts up the box, and current() gives the open one or null once it is closed.
 * The expected texts are German, so the language is set before the first box is built.
 */
#include "app/update/UpdateResultDialog.h"
#include "support/SettingsStore.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

QStringList buttonTexts(QMessageBox *dialog)
{
    QStringList texts;
    for (QAbstractButton *button : dialog->buttons())
        texts.append(button->text().remove(QLatin1Char('&')));
    texts.sort();
    return texts;
}

} // namespace

class TestUpdateResultDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SettingsStore::standard().setValue(QStringLiteral("app_language"), QStringLiteral("de"));
    }

    void newerReleaseOffersItsPage()
    {
        UpdateCheckResult result;
        result.kind = UpdateCheckResult::Kind::updateAvailable;
        result.currentVersion = QStringLiteral("1.0.0");
        result.latestVersion = QStringLiteral("1.1.0");
        result.releasePage = QUrl(QStringLiteral("https://example.org/releases/1.1.0"));

        UpdateResultDialog::present(result);

        // A QPointer turns null when the box is deleted, which is how its replacement is noticed
        // further down.
        QPointer<QMessageBox> dialog = UpdateResultDialog::current();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Softwareaktualisierung"));
        QCOMPARE(dialog->text(),
                 QStringLiteral("Vexlo 1.1.0 ist verfügbar. Installiert ist 1.0.0."));
        QCOMPARE(buttonTexts(dialog), (QStringList{"OK", "Release-Seite öffnen"}));

        // The next answer replaces this window.
        UpdateCheckResult upToDate;
        // No release page is set for this answer, and OK is the only button.
        upToDate.kind = UpdateCheckResult::Kind::upToDate;
        upToDate.currentVersion = QStringLiteral("1.1.0");
        UpdateResultDialog::present(upToDate);
        QTRY_VERIFY(!dialog);
        QCOMPARE(UpdateResultDialog::current()->text(), QStringLiteral("Vexlo 1.1.0 ist aktuell."));
        QCOMPARE(buttonTexts(UpdateResultDialog::current()), QStringList{"OK"});
        UpdateResultDialog::current()->close(); // the window's close button
        QTRY_VERIFY(!UpdateResultDialog::current());
    }
};

QTEST_MAIN(TestUpdateResultDialog)
#include "TestUpdateResultDialog.moc"
