// The scratchpad page in the real dashboard window: which pad is active while the page is on
// screen, new notes, renaming and deleting from the context menu, typing, versions and what
// happens when the file cannot be written.
#include "DashboardPageWindow.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "QuickItems.h"
#include "UiShot.h"
#include "core/text/SettledEditLearner.h"
#include "support/LocalizationManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace {

const QString fixtures = QStringLiteral(VEXLO_FIXTURES_DIR);

} // namespace

class TestScratchpadPage : public QObject
{
    Q_OBJECT

private:
    DashboardPageWindow m_page;

    QString text(const QString &objectName) const { return m_page.text(objectName); }
    bool shown(const QString &objectName) const { return m_page.shown(objectName); }
    ScratchpadStore &store() const { return *m_page.pads(); }
    QUuid padAt(int index) const { return store().pads().value(index).id; }
    QString titleAt(int index) const { return store().pads().value(index).title; }

    // The pads of the fixture, each with its row.
    bool openFixture()
    {
        return m_page.openScratchpad(FileBytes::read(
                       fixtures + QStringLiteral("/pads-with-versions/scratchpads.json")))
                && QTest::qWaitFor([this] { return rows().size() == 3; });
    }

    QList<QQuickItem *> rows() const
    {
        return QuickItems::findAll(m_page.window(), QStringLiteral("padRow"));
    }

    QQuickItem *row(int index) const
    {
        for (QQuickItem *candidate : rows()) {
            if (candidate->property("padId").toString()
                == padAt(index).toString(QUuid::WithoutBraces))
                return candidate;
        }
        return nullptr;
    }

    // The selected pad's id as the page holds it; none when no row is selected.
    QUuid selectedPad() const
    {
        for (QQuickItem *candidate : rows()) {
            if (candidate->property("selected").toBool())
                return QUuid(candidate->property("padId").toString());
        }
        return {};
    }

    void clickRow(int index)
    {
        QQuickItem *target = row(index);
        QVERIFY(target);
        QuickItems::click(m_page.window(), target);
    }

    void chooseFromMenu(int index, const QString &item)
    {
        QQuickItem *target = row(index);
        QVERIFY(target);
        QTest::mouseClick(m_page.window(), Qt::RightButton, {},
                          target->mapToScene(QPointF(40, target->height() / 2)).toPoint());
        QTRY_VERIFY(shown(item));
        // The menu lays out its items once it shows.
        QVERIFY(QQuickTest::qWaitForPolish(m_page.window()));
        QVERIFY(QuickItems::click(m_page.window(), item));
        QTRY_VERIFY(!shown(QStringLiteral("padRowMenu")));
    }

    // Keys into the item with the focus, as the user types them.
    void type(const QString &keys)
    {
        for (const QChar character : keys)
            QTest::sendKeyEvent(QTest::Click, m_page.window(),
                                character == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown,
                                QString(character), Qt::NoModifier);
    }

    void focusEditor()
    {
        QQuickItem *editor = m_page.item(QStringLiteral("editor"));
        QVERIFY(editor);
        QuickItems::click(m_page.window(), editor);
        QTRY_VERIFY(editor->hasActiveFocus());
    }

    void setSelection(const QString &page)
    {
        QQuickItem *root = qobject_cast<QQuickView *>(m_page.window())->rootObject();
        root->setProperty("selection", page);
    }

private Q_SLOTS:
    void initTestCase() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    void cleanup() { m_page.close(); }

    // Shown: the first pad is selected and active. Another page, a hidden or closed window
    // make none active; a minimised one keeps it; coming back selects the first pad again.
    void theActivePadFollowsThePage()
    {
        QVERIFY(openFixture());
        QTRY_COMPARE(rows().size(), 3);
        QTRY_COMPARE(store().activePadID(), padAt(0));
        QCOMPARE(selectedPad(), padAt(0));
        QCOMPARE(text(QStringLiteral("toolbarTitle")), QStringLiteral("Einkaufsliste"));

        // Markup in a title stays text.
        const QList<QQuickItem *> titles =
                QuickItems::findAll(m_page.window(), QStringLiteral("padTitle"));
        QCOMPARE(titles.size(), 3);
        QCOMPARE(titles.at(1)->property("text").toString(), titleAt(1));
        QCOMPARE(titles.at(1)->property("textFormat").toInt(), int(Qt::PlainText));

        clickRow(2);
        QTRY_COMPARE(store().activePadID(), padAt(2));

        setSelection(QStringLiteral("home"));
        QTRY_VERIFY(store().activePadID().isNull());
        setSelection(QStringLiteral("scratchpad"));
        QTRY_COMPARE(store().activePadID(), padAt(0));

        m_page.window()->showMinimized();
        QTest::qWait(200);
        QCOMPARE(store().activePadID(), padAt(0));
        m_page.window()->showNormal();

        m_page.window()->hide();
        QTRY_VERIFY(store().activePadID().isNull());
        m_page.window()->show();
        QTRY_COMPARE(store().activePadID(), padAt(0));

        m_page.window()->close();
        QTRY_VERIFY(!m_page.window());
        QVERIFY(store().activePadID().isNull());
        QVERIFY(m_page.reopen(QStringLiteral("scratchpad")));
        QTRY_COMPARE(store().activePadID(), padAt(0));
    }

    // A new note goes on top, selected and active.
    void aNewNote()
    {
        QVERIFY(openFixture());
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("newNoteButton")));
        QTRY_COMPARE(rows().size(), 4);
        QCOMPARE(titleAt(0), QStringLiteral("Notiz 4"));
        QCOMPARE(selectedPad(), padAt(0));
        QCOMPARE(store().activePadID(), padAt(0));
        QCOMPARE(text(QStringLiteral("toolbarTitle")), QStringLiteral("Notiz 4"));
        QVERIFY(shown(QStringLiteral("editorPlaceholder")));
        QVERIFY(!m_page.item(QStringLiteral("copyButton"))->isEnabled());
    }

    // Return commits the draft as typed; a blank one keeps the title; renaming another pad
    // moves the one field there and drops the first draft.
    void renaming()
    {
        QVERIFY(openFixture());
        const auto renameTo = [this](int index, const QString &draft) {
            chooseFromMenu(index, QStringLiteral("padRowRename"));
            QQuickItem *field = m_page.item(QStringLiteral("padRenameField"));
            QVERIFY(field);
            QCOMPARE(field->property("text").toString(), titleAt(index));
            QTRY_VERIFY(field->hasActiveFocus());
            QTest::keyClick(m_page.window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(m_page.window(), Qt::Key_Backspace);
            type(draft);
        };

        renameTo(0, QStringLiteral("   "));
        QTest::keyClick(m_page.window(), Qt::Key_Return);
        QTRY_VERIFY(!m_page.item(QStringLiteral("padRenameField")));
        QCOMPARE(titleAt(0), QStringLiteral("Einkaufsliste"));

        renameTo(0, QStringLiteral("  Einkauf  "));
        // Clicking rows leaves the field open.
        clickRow(1);
        QVERIFY(m_page.item(QStringLiteral("padRenameField")));
        QTest::keyClick(m_page.window(), Qt::Key_Return);
        QTRY_COMPARE(titleAt(0), QStringLiteral("Einkauf"));
        QVERIFY(!m_page.item(QStringLiteral("padRenameField")));

        renameTo(0, QStringLiteral("Entwurf"));
        renameTo(2, QStringLiteral("Protokoll"));
        QCOMPARE(QuickItems::findAll(m_page.window(), QStringLiteral("padRenameField")).size(), 1);
        QTest::keyClick(m_page.window(), Qt::Key_Return);
        QTRY_COMPARE(titleAt(2), QStringLiteral("Protokoll"));
        QCOMPARE(titleAt(0), QStringLiteral("Einkauf"));
    }

    // Deleting the selected pad selects the first; another keeps the selection; the only pad
    // gives way to a fresh "Notiz 1", selected and active.
    void deleting()
    {
        QVERIFY(openFixture());
        const QUuid second = padAt(1);
        const QUuid third = padAt(2);
        chooseFromMenu(0, QStringLiteral("padRowDelete"));
        QTRY_COMPARE(rows().size(), 2);
        QCOMPARE(selectedPad(), second);
        QCOMPARE(store().activePadID(), second);

        chooseFromMenu(1, QStringLiteral("padRowDelete"));
        QTRY_COMPARE(rows().size(), 1);
        QCOMPARE(selectedPad(), second);
        QVERIFY(padAt(0) != third);

        chooseFromMenu(0, QStringLiteral("padRowDelete"));
        QTRY_VERIFY(padAt(0) != second);
        QCOMPARE(rows().size(), 1);
        QCOMPARE(titleAt(0), QStringLiteral("Notiz 1"));
        QCOMPARE(selectedPad(), padAt(0));
        QCOMPARE(store().activePadID(), padAt(0));
    }

    // A pad that is gone leaves the editor without a pad: nothing can be typed, the fallback
    // title and the placeholder show, nothing can be copied.
    void noPadSelectedTakesNoTyping()
    {
        QVERIFY(openFixture());
        store().setPads({});
        QTRY_COMPARE(text(QStringLiteral("toolbarTitle")), QStringLiteral("Notizblock"));
        QQuickItem *editor = m_page.item(QStringLiteral("editor"));
        QVERIFY(editor->property("readOnly").toBool());
        QuickItems::click(m_page.window(), editor);
        type(QStringLiteral("verloren"));
        QCOMPARE(editor->property("text").toString(), QString());
        QVERIFY(!editor->hasActiveFocus());
        QVERIFY(shown(QStringLiteral("editorPlaceholder")));
        QVERIFY(!m_page.item(QStringLiteral("copyButton"))->isEnabled());
        QVERIFY(!shown(QStringLiteral("statsVersions")));
        QVERIFY(!m_page.item(QStringLiteral("versionsButton")));
    }

    // The first keystroke into an empty pad makes no version, the second one does; a restore
    // puts the current text on top, keeps the restored one and ten in all, and closes the
    // popover. Copy takes the text.
    void typingVersionsAndRestoring()
    {
        QVERIFY(m_page.openScratchpad(std::nullopt));
        QTRY_COMPARE(store().activePadID(), padAt(0));
        focusEditor();
        type(QStringLiteral("a"));
        QCOMPARE(store().pads().constFirst().content, QStringLiteral("a"));
        QVERIFY(store().pads().constFirst().versions.isEmpty());
        QVERIFY(!m_page.item(QStringLiteral("versionsButton")));
        QVERIFY(!shown(QStringLiteral("statsVersions")));
        QVERIFY(!shown(QStringLiteral("editorPlaceholder")));

        type(QStringLiteral("b"));
        QCOMPARE(store().pads().constFirst().versions.size(), 1);
        QCOMPARE(store().pads().constFirst().versions.constFirst().content, QStringLiteral("a"));
        QTRY_VERIFY(shown(QStringLiteral("versionsButton")));
        QCOMPARE(text(QStringLiteral("statsVersions")), QStringLiteral("Versionen: 1"));
        QCOMPARE(text(QStringLiteral("statsWords")), QStringLiteral("Wörter: 1"));
        QCOMPARE(text(QStringLiteral("statsCharacters")), QStringLiteral("Zeichen: 2"));

        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("copyButton")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
        // The button leaves the focus in the editor.
        QVERIFY(m_page.item(QStringLiteral("editor"))->hasActiveFocus());

        type(QStringLiteral("cdefghijkl"));
        QCOMPARE(store().pads().constFirst().versions.size(), 10);
        const QString newest = store().pads().constFirst().versions.constFirst().content;
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("versionsButton")));
        QTRY_VERIFY(shown(QStringLiteral("versionsPopover")));
        QCOMPARE(m_page.item(QStringLiteral("versionList"))->property("count").toInt(), 10);
        QVERIFY(QQuickTest::qWaitForPolish(m_page.window()));
        QVERIFY(QuickItems::click(m_page.window(), QStringLiteral("versionRow")));
        QTRY_VERIFY(!shown(QStringLiteral("versionsPopover")));

        const ScratchpadPad pad = store().pads().constFirst();
        QCOMPARE(pad.content, newest);
        QCOMPARE(pad.versions.size(), 10);
        QCOMPARE(pad.versions.constFirst().content, QStringLiteral("abcdefghijkl"));
        QCOMPARE(pad.versions.at(1).content, newest);
        QTRY_COMPARE(m_page.item(QStringLiteral("editor"))->property("text").toString(), newest);
    }

    // Typing a word and taking back its last letter teaches the dictionary nothing, also once
    // the edit has settled.
    void aBackspaceTeachesNothing()
    {
        QVERIFY(m_page.openScratchpad(std::nullopt));
        m_page.settings().setValue(QStringLiteral("auto_learn_enabled"), true);
        SettledEditLearner learner(*m_page.dictionary);
        learner.install(store());
        const qsizetype before = m_page.dictionary->entries().size();

        focusEditor();
        type(QStringLiteral("Hello"));
        QTest::keyClick(m_page.window(), Qt::Key_Backspace);
        QCOMPARE(store().pads().constFirst().content, QStringLiteral("Hell"));
        QTest::qWait(3000);
        QCOMPARE(m_page.dictionary->entries().size(), before);
    }

    // A text that cannot be written stays on the page with a warning until a write succeeds.
    void aFailedSaveIsShown()
    {
        QVERIFY(m_page.openScratchpad(std::nullopt));
        focusEditor();
        QVERIFY(!shown(QStringLiteral("saveFailed")));
        {
            FileSizeLimit limit(16);
            QVERIFY(limit.isActive());
            type(QStringLiteral("nicht verlieren"));
        }
        QTRY_VERIFY(shown(QStringLiteral("saveFailed")));
        QCOMPARE(text(QStringLiteral("saveFailed")),
                 QStringLiteral("Nicht gespeichert – der Text ist nur hier, nicht auf der "
                                "Festplatte"));
        QCOMPARE(m_page.item(QStringLiteral("editor"))->property("text").toString(),
                 QStringLiteral("nicht verlieren"));
        QCOMPARE(store().pads().constFirst().content, QStringLiteral("nicht verlieren"));
        QVERIFY(!FileBytes::read(DashboardPageWindow::scratchpadPath()).contains("verlieren"));

        type(QStringLiteral("!"));
        QTRY_VERIFY(!shown(QStringLiteral("saveFailed")));
        QVERIFY(FileBytes::read(DashboardPageWindow::scratchpadPath()).contains("verlieren!"));
    }

    // A shot at a fixed moment with the versions open: their dates (local time) and previews,
    // the counts and the date marker.
    void snapshotWithVersions()
    {
        qputenv("TZ", "Europe/Berlin");
        const UiShot::Result shot = UiShot::run(
                QStringLiteral("dashboard"),
                {QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("--page"),
                 QStringLiteral("scratchpad"), QStringLiteral("--fixture"),
                 fixtures + QStringLiteral("/pads-with-versions"), QStringLiteral("--now"),
                 QStringLiteral("2025-03-14T10:00:00"), QStringLiteral("--click"),
                 QStringLiteral("versionsButton")});
        qunsetenv("TZ");
        QCOMPARE(shot.exitCode, 0);
        QStringList dates;
        QStringList previews;
        for (const QJsonObject &item : shot.all(QStringLiteral("versionDate")))
            dates.append(item.value("text").toString());
        for (const QJsonObject &item : shot.all(QStringLiteral("versionPreview")))
            previews.append(item.value("text").toString());
        QCOMPARE(shot.all(QStringLiteral("versionRow")).size(), 3);
        QCOMPARE(dates, (QStringList{"14.03. 09:40", "13.03. 17:20", "12.03. 08:05"}));
        QCOMPARE(previews.value(0), QStringLiteral("Milch\nBrot"));
        QCOMPARE(previews.value(1),
                 QStringLiteral("Erinnerung für Freitag: Angebote vergleichen, Lieferanten "
                                "anrufen, Termine absti"));
        QCOMPARE(previews.value(2), QStringLiteral("Milch"));
        QCOMPARE(shot.item(QStringLiteral("statsWords")).value("text").toString(),
                 QStringLiteral("Wörter: 3"));
        QCOMPARE(shot.item(QStringLiteral("statsCharacters")).value("text").toString(),
                 QStringLiteral("Zeichen: 16"));
        QCOMPARE(shot.item(QStringLiteral("statsVersions")).value("text").toString(),
                 QStringLiteral("Versionen: 3"));
        QCOMPARE(shot.item(QStringLiteral("dateMarker")).value("text").toString(),
                 QStringLiteral("— 14. März · 10:00 —"));
    }
};

QTEST_MAIN(TestScratchpadPage)
#include "TestScratchpadPage.moc"
