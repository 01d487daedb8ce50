// The snippet edit sheet as the snippets page opens it: when Save is possible, what a save
// hands back (trimmed, the trigger lower-cased), its keys, and an edit keeping id and place.
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "support/AppSupport.h"
#include "ui/QmlModule.h"
#include "ui/settings/SnippetListModel.h"

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// Each test function gets a new window over an emptied base directory, so the counts start from
// the sixteen default snippets: 17 means one was added, 16 that none was.
class TestSnippetEditSheet : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> m_window;
    DesktopWindows m_desktop;
    // Looked up from the page again in every init(), because the window it came from is gone after
    // cleanup().
    SnippetListModel *m_list = nullptr;

    // Most callers dereference the result directly, so the page or sheet holding the name has to
    // be up first.
    QQuickItem *item(const char *name) const { return m_window->item(QString::fromLatin1(name)); }
    bool sheetOpen() const
    {
        // The Save button stands for the whole sheet: a missing button and a hidden one both count
        // as closed.
        QQuickItem *save = item("snippetSheetSave");
        return save && save->isVisible();
    }
    void fill(const QString &trigger, const QString &expansion)
    {
        // Sets the properties directly, with no key events and no focus needed, so tabs and line
        // breaks reach the fields as they are.
        item("snippetTriggerField")->setProperty("text", trigger);
        item("snippetExpansionField")->setProperty("text", expansion);
    }
    // Typed key by key into the focused field.
    void type(const QString &text) const
    {
        // toLatin1() gives 0 for a character outside Latin-1, so the typed texts have to stay
        // within it.
        for (QChar character : text)
            QTest::keyClick(m_window->window(), character.toLatin1());
    }
    void openAddSheet()
    {
        QVERIFY(m_window->click(QStringLiteral("snippetAdd")));
        QTRY_VERIFY(sheetOpen());
        // type() sends its keys to whatever has the focus, so the sheet counts as ready only once
        // the trigger field has it.
        QTRY_VERIFY(item("snippetTriggerField")->hasActiveFocus());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlModule::registerTypes();
        QVERIFY(m_desktop.isValid());
    }

    void init()
    {
        // Done before the window is built, so that no list left by an earlier test is read.
        QDir(AppSupport::baseDirectory()).removeRecursively();
        m_window = std::make_unique<SettingsWindow>();
        QVERIFY(m_window->openPage(QStringLiteral("snippets")));
        m_list = qobject_cast<SnippetListModel *>(
                item("snippetsPage")->property("snippets").value<QObject *>());
        QVERIFY(m_list);
        // Opening the page does not mean the list has been read; the tests index into it and count
        // it right away.
        QTRY_VERIFY(m_list->isLoaded());
    }

    void cleanup()
    {
        m_window.reset();
        // Waits until the window manager has dropped this process's window, so the next test does
        // not start beside the old one.
        QTRY_VERIFY(m_desktop.withTitle(QStringLiteral("Vexlo"), QCoreApplication::applicationPid())
                            .isEmpty());
    }

    void saveNeedsBothFields_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("expansion");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("trigger alone") << "mfg"
                                       << "" << false;
        // Not empty as typed, but nothing is left after trimming, so Save has to stay off.
        QTest::newRow("blank trigger") << " \t "
                                       << "Hallo" << false;
        QTest::newRow("blank expansion") << "mfg"
                                         << "\n  \n"
                                         << false;
        QTest::newRow("both") << "mfg"
                              << "Hallo" << true;
    }

    // Save is off while either trimmed field is empty, and Ctrl+Return does nothing then.
    void saveNeedsBothFields()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, expansion);
        QFETCH(bool, enabled);
        openAddSheet();
        QVERIFY(item("snippetTriggerField")->property("text").toString().isEmpty());
        QVERIFY(item("snippetExpansionField")->property("text").toString().isEmpty());
        QVERIFY(!item("snippetSheetSave")->isEnabled());
        fill(trigger, expansion);
        // Compared at once, without polling: Save has to follow the two texts immediately.
        QCOMPARE(item("snippetSheetSave")->isEnabled(), enabled);

        QTest::keyClick(m_window->window(), Qt::Key_Return, Qt::ControlModifier);
        if (enabled) {
            QTRY_VERIFY(!sheetOpen());
            QCOMPARE(m_list->count(), 17);
        } else {
            // There is no change to wait for here, so a late close or a late save gets 100 ms to
            // show itself.
            QTest::qWait(100);
            QVERIFY(sheetOpen());
            QCOMPARE(m_list->count(), 16);
        }
    }

    // Typed as a user does: the trigger trimmed and lower-cased, the expansion trimmed of its
    // surrounding blank lines only.
    void saveTrimsWhatWasTyped()
    {
        openAddSheet();
        type(QStringLiteral(" Moin "));
        m_window->click(item("snippetExpansionField"));
        QTRY_VERIFY(item("snippetExpansionField")->hasActiveFocus());
        // A plain Return adds a line break. Typed in all is "\n\nMoin Leute,\n\nbis GLEICH  \n";
        // the save drops both ends, including the two spaces, and keeps the blank line in the
        // middle and the capitals.
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        type(QStringLiteral("Moin Leute,"));
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        type(QStringLiteral("bis GLEICH  "));
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        QVERIFY(m_window->click(QStringLiteral("snippetSheetSave")));
        QTRY_COMPARE(m_list->count(), 17);
        // A new snippet goes to the end of the list.
        const Snippet added = m_list->snippets().last();
        QCOMPARE(added.trigger, QStringLiteral("moin"));
        QCOMPARE(added.expansion, QStringLiteral("Moin Leute,\n\nbis GLEICH"));
        QVERIFY(!added.id.isNull());
        QVERIFY(!sheetOpen());
    }

    // Escape closes the sheet and nothing is added.
    void escapeCancels()
    {
        openAddSheet();
        // Both fields are filled, so Save would be possible and it is Escape alone that discards
        // the entry.
        fill(QStringLiteral("zz"), QStringLiteral("Zett"));
        QTest::keyClick(m_window->window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheetOpen());
        QTest::qWait(100);
        QCOMPARE(m_list->count(), 16);
        QCOMPARE(m_list->pendingWrites(), 0);
        // The next opening starts empty again.
        openAddSheet();
        QVERIFY(item("snippetTriggerField")->property("text").toString().isEmpty());
    }

    // A click on a row opens it for editing; the save keeps its id and its place.
    void editKeepsIdAndPlace()
    {
        // A copy, so the old id and trigger are still there to compare with after the list has
        // changed.
        const Snippet second = m_list->snippets().at(1);
        QList<QQuickItem *> rows =
                QuickItems::findAll(m_window->window(), QStringLiteral("snippetRow"));
        QVERIFY(rows.size() > 2);
        m_window->click(rows.at(1));
        QTRY_VERIFY(sheetOpen());
        // Also confirms that the second row found is the second snippet of the list.
        QCOMPARE(item("snippetTriggerField")->property("text").toString(), second.trigger);
        QCOMPARE(item("snippetExpansionField")->property("text").toString(), second.expansion);
        item("snippetExpansionField")->setProperty("text", QStringLiteral("Anders"));
        QVERIFY(m_window->click(QStringLiteral("snippetSheetSave")));
        QTRY_COMPARE(m_list->snippets().at(1).expansion, QStringLiteral("Anders"));
        QCOMPARE(m_list->snippets().at(1).id, second.id);
        QCOMPARE(m_list->snippets().at(1).trigger, second.trigger);
        QCOMPARE(m_list->count(), 16);
        // The engine has to work with the edited list too, not only the page.
        QCOMPARE(m_window->snippetEngine.expand(second.trigger), QStringLiteral("Anders"));
    }
};

QTEST_MAIN(TestSnippetEditSheet)
#include "TestSnippetEditSheet.moc"
