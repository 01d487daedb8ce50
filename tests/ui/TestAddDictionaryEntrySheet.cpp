// The add sheet of the dictionary page: when Add is possible, what Return, Add and Escape store,
// and that every opening starts empty.
#include "DashboardPageWindow.h"
#include "QuickItems.h"
#include "support/LocalizationManager.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Opens the dictionary page with one known pair, fills the add sheet through its two fields and
// ends it with Return, the Add button or Escape. The outcome is read from the rows the page shows
// and from the number of entries in its dictionary. init() opens the page and cleanup() closes it
// for each data row, so entries don't carry over. A test calls openSheet() before type(), because
// the fields exist only while the sheet is open.
class TestAddDictionaryEntrySheet : public QObject
{
    Q_OBJECT

private:
    DashboardPageWindow m_page;

    QQuickItem *field(const char *name) const { return m_page.item(QString::fromLatin1(name)); }

    void openSheet()
    {
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("toolbarAdd")));
        QTRY_VERIFY(m_page.shown(QStringLiteral("addEntryWrongField")));
    }

    void type(const char *fieldName, const QString &text)
    {
        QQuickItem *target = field(fieldName);
        QVERIFY(target);
        // Key events are sent to the window, which passes them to the item with focus, so the
        // field must hold it before the first character.
        target->forceActiveFocus();
        QTRY_VERIFY(target->hasActiveFocus());
        for (const QChar character : text) {
            // A letter needs no matching key code, because a text field inserts the text that the
            // event carries.
            const Qt::Key key = character == QLatin1Char('\t') ? Qt::Key_Tab
                    : character == QLatin1Char(' ')            ? Qt::Key_Space
                                                               : Qt::Key_unknown;
            // A tab would move the focus; the field is given its text the way a paste would.
            if (key == Qt::Key_Tab) {
                // Appended to what is already there, so "  \t" becomes two typed spaces followed
                // by the tab.
                target->setProperty("text", target->property("text").toString() + character);
                continue;
            }
            QTest::sendKeyEvent(QTest::Click, m_page.window(), key, QString(character),
                                Qt::NoModifier);
        }
    }

private Q_SLOTS:
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    void init()
    {
        QVERIFY(m_page.openDictionary(DashboardPageWindow::pairs({{"Kuber Netis", "Kubernetes"}})));
    }

    void cleanup() { m_page.close(); }

    void adding_data()
    {
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("correct");
        // "return", "add" or "escape".
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("rows");

        const QString first = QStringLiteral("Kuber Netis → Kubernetes");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "return" << false << QStringList{first};
        // Blanks alone count as empty, so one field holding a real word is not enough to enable
        // Add.
        QTest::newRow("spaces and tabs") << "  \t"
                                         << "Wort"
                                         << "return" << false << QStringList{first};
        QTest::newRow("correct word blank") << "Wort"
                                            << "\t "
                                            << "return" << false << QStringList{first};
        // The outer blanks go before storing. Both sides may then be the same word: "  Kubernetes
        // " and " Kubernetes" give "Kubernetes → Kubernetes".
        QTest::newRow("trimmed, by Return")
                << "  Kubernetes "
                << " Kubernetes"
                << "return" << true
                << QStringList{first, QStringLiteral("Kubernetes → Kubernetes")};
        QTest::newRow("inner spaces stay, by Add")
                << " deutsche ban "
                << "Deutsche Bahn"
                << "add" << true
                << QStringList{first, QStringLiteral("deutsche ban → Deutsche Bahn")};
        // A wrong word that is already listed is neither refused nor merged: the old row stays and
        // a second one follows it.
        QTest::newRow("a duplicate wrong word")
                << "Kuber Netis"
                << "K8s"
                << "add" << true << QStringList{first, QStringLiteral("Kuber Netis → K8s")};
        // Add is possible here, so the unchanged list is due to Escape and not to a disabled
        // button.
        QTest::newRow("escape with both filled") << "teh"
                                                 << "the"
                                                 << "escape" << true << QStringList{first};
    }

    void adding()
    {
        QFETCH(QString, wrong);
        QFETCH(QString, correct);
        QFETCH(QString, how);
        QFETCH(bool, enabled);
        QFETCH(QStringList, rows);

        openSheet();
        type("addEntryWrongField", wrong);
        type("addEntryCorrectField", correct);
        // Checked before the sheet is ended, since a successful ending takes the button away with
        // it.
        QCOMPARE(field("addEntryAddButton")->isEnabled(), enabled);

        // type() has left the focus in the correct word's field, so Return is pressed there.
        if (how == QLatin1String("return"))
            QTest::keyClick(m_page.window(), Qt::Key_Return);
        else if (how == QLatin1String("add"))
            QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("addEntryAddButton")));
        else
            QTest::keyClick(m_page.window(), Qt::Key_Escape);

        // Whether the sheet closes follows from the same flag: Escape closes it in its row, and
        // Return on an incomplete entry must leave it open.
        if (enabled)
            QTRY_VERIFY(!m_page.item(QStringLiteral("addEntryWrongField")));
        else
            QVERIFY(m_page.shown(QStringLiteral("addEntryWrongField")));
        QTRY_COMPARE(m_page.dictionaryRows(), rows);
        // The rows are what the page displays; the count makes sure that the dictionary behind it
        // holds as many entries.
        QCOMPARE(m_page.dictionary->entries().size(), rows.size());
    }

    // Each opening is a new sheet: what was typed before a cancel is gone.
    void reopeningStartsEmpty()
    {
        openSheet();
        type("addEntryWrongField", QStringLiteral("teh"));
        type("addEntryCorrectField", QStringLiteral("the"));
        QTest::keyClick(m_page.window(), Qt::Key_Escape);
        // The item has to be gone, not just hidden, before the sheet is opened again.
        QTRY_VERIFY(!m_page.item(QStringLiteral("addEntryWrongField")));

        openSheet();
        QCOMPARE(field("addEntryWrongField")->property("text").toString(), QString());
        QCOMPARE(field("addEntryCorrectField")->property("text").toString(), QString());
        QVERIFY(!field("addEntryAddButton")->isEnabled());
    }
};

QTEST_MAIN(TestAddDictionaryEntrySheet)
#include "TestAddDictionaryEntrySheet.moc"
