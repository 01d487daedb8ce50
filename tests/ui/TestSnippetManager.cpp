// The snippet manager on the dashboard's snippets page and in the settings' replacements
// section: what it shows of "snippets.json" in its states, what each change writes and hands
// to the snippet engine, a write that fails, and the two title bars.
#include "LogCapture.h"
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "UiShot.h"
#include "storage/SnippetStore.h"
#include "support/AppSupport.h"
#include "support/Localization.h"
#include "ui/QmlModule.h"
#include "ui/settings/SnippetListModel.h"
#include "ui/theme/Quib.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// The tests compare the same list in up to three places: the model behind the page, the JSON file
// and the engine's expansions. init() builds the window but opens no page, since several tests
// first put a file of their own, or an obstacle, where the model will read.
class TestSnippetManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> m_window;
    DesktopWindows m_desktop;

    static QString file() { return AppSupport::fileURL(QStringLiteral("snippets.json")); }
    static QByteArray bytes(const QString &path)
    {
        QFile read(path);
        // A file that is missing or cannot be opened reads as empty bytes, the same as an empty
        // file.
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    static void write(const QByteArray &content)
    {
        // Replaces the whole content. The file is closed when this returns, so a page opened
        // afterwards reads all of it.
        QFile out(file());
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    }
    // Content that is not a JSON array gives an empty array here, so a size of 0 alone does not
    // tell an emptied list from a broken or missing file.
    static QJsonArray stored() { return QJsonDocument::fromJson(bytes(file())).array(); }
    // Goes through SnippetStore::save(), so the file has the store's own format, with a new id for
    // each pair. Empty bytes mean the save failed.
    static QByteArray list(const QList<std::pair<QString, QString>> &pairs)
    {
        SnippetList snippets;
        for (const auto &[trigger, expansion] : pairs)
            snippets.append(Snippet{QUuid::createUuid(), trigger, expansion});
        if (!SnippetStore::save(snippets, file()))
            return {};
        return bytes(file());
    }

    // The manager shown, once it has read its file.
    SnippetListModel *shownList(const QString &manager)
    {
        QQuickItem *view = m_window->item(manager);
        if (!view)
            return nullptr;
        auto *model =
                qobject_cast<SnippetListModel *>(view->property("snippets").value<QObject *>());
        // Each failure, a missing view, a wrong type or a list not loaded in time, ends in a null
        // pointer. The QVERIFY macros cannot be used here because they leave with a plain return,
        // so the caller checks the result.
        if (!model || !QTest::qWaitFor([model] { return model->isLoaded(); }))
            return nullptr;
        return model;
    }
    SnippetListModel *showPage()
    {
        // Can be called again after another page was opened; the caller then goes on with the
        // pointer returned by the later call.
        if (!m_window->openPage(QStringLiteral("snippets")))
            return nullptr;
        return shownList(QStringLiteral("snippetsPage"));
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = m_window->item(name);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    QStringList triggers(const SnippetListModel &model) const
    {
        QStringList shown;
        for (const Snippet &snippet : model.snippets())
            shown.append(snippet.trigger);
        return shown;
    }
    // The row shown for that index of the list.
    QQuickItem *row(int index) const
    {
        // Matches on the row's own "index" property and so does not depend on the order in which
        // the items are found. Null while no such row exists, which is why a caller may have to
        // poll.
        for (QQuickItem *candidate :
             QuickItems::findAll(m_window->window(), QStringLiteral("snippetRow")))
            if (candidate->property("index").toInt() == index)
                return candidate;
        return nullptr;
    }
    // The sheet of the plus button, filled in and saved.
    void addThroughSheet(const QString &trigger, const QString &expansion)
    {
        QVERIFY(m_window->click(QStringLiteral("snippetAdd")));
        // The sheet's fields may come up only some time after the click, and the lines below
        // dereference them.
        QTRY_VERIFY(m_window->item(QStringLiteral("snippetTriggerField")));
        m_window->item(QStringLiteral("snippetTriggerField"))->setProperty("text", trigger);
        m_window->item(QStringLiteral("snippetExpansionField"))->setProperty("text", expansion);
        QVERIFY(m_window->click(QStringLiteral("snippetSheetSave")));
        // Closed is either of two states: the button no longer exists, or it exists and is hidden.
        QTRY_VERIFY(!m_window->item(QStringLiteral("snippetSheetSave"))
                    || !m_window->item(QStringLiteral("snippetSheetSave"))->isVisible());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QmlModule::registerTypes();
        QVERIFY(m_desktop.isValid());
    }

    void init()
    {
        // Two steps because the path can be either kind: the first clears a folder, the second a
        // plain file such as failedWriteIsShownUntilTheNextShowing() leaves there. The one that
        // does not fit does nothing.
        QDir(AppSupport::baseDirectory()).removeRecursively();
        QFile::remove(AppSupport::baseDirectory());
        m_window = std::make_unique<SettingsWindow>();
    }

    void cleanup()
    {
        m_window.reset();
        // The title and process id pick out this test's own windows; the next init() must not
        // begin while one is still listed.
        QTRY_VERIFY(m_desktop.withTitle(QStringLiteral("Vexlo"), QCoreApplication::applicationPid())
                            .isEmpty());
    }

    // A first showing seeds the file with the sixteen defaults and hands them to the engine.
    void freshDataFolderShowsTheDefaults()
    {
        SnippetListModel *model = showPage();
        QVERIFY(model);
        QCOMPARE(model->count(), 16);
        QCOMPARE(triggers(*model).last(), QStringLiteral("callvb"));
        // Polled, since the label may follow the model a little later.
        QTRY_COMPARE(text(QStringLiteral("snippetCount")), L("snippets.count.other", 16));
        QCOMPARE(stored().size(), 16);
        QCOMPARE(m_window->snippetEngine.expand(QStringLiteral("mfg")),
                 QStringLiteral("Mit freundlichen Grüßen"));
        // An object in "item" would mean that the empty state has its content built; with rows in
        // the list there must be none.
        QVERIFY(!m_window->item(QStringLiteral("snippetEmptyState"))
                         ->property("item")
                         .value<QObject *>());
    }

    // A file that is no snippet list shows the defaults and stays as it is until a change,
    // whose write keeps its bytes aside.
    void unreadableFileStaysUntilTheNextChange()
    {
        const QByteArray broken = "{ not json";
        write(broken);
        SnippetListModel *model = showPage();
        QVERIFY(model);
        QCOMPARE(model->count(), 16);
        QCOMPARE(m_window->snippetEngine.expand(QStringLiteral("mfg")),
                 QStringLiteral("Mit freundlichen Grüßen"));
        // Showing the page must not touch the broken file, even though the model and the engine
        // already work with the defaults.
        QCOMPARE(bytes(file()), broken);

        addThroughSheet(QStringLiteral("zz"), QStringLiteral("Zett"));
        // The file is read only after the last write is through; before that it could still hold
        // the broken bytes.
        QTRY_COMPARE(model->pendingWrites(), 0);
        // The sixteen defaults shown so far plus the new one: the first change writes the whole
        // list, not just the addition.
        QCOMPARE(stored().size(), 17);
        QCOMPARE(stored().last().toObject().value(QStringLiteral("trigger")).toString(),
                 QStringLiteral("zz"));
        // The end of the name varies, hence the wildcard. Exactly one such file may exist, and it
        // has to hold the old bytes unchanged.
        const QStringList aside =
                QDir(AppSupport::baseDirectory())
                        .entryList({QStringLiteral("snippets.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(bytes(QDir(AppSupport::baseDirectory()).filePath(aside.first())), broken);
    }

    // "[]" is refilled with the defaults and written back.
    void emptyListIsRefilled()
    {
        write("[]");
        SnippetListModel *model = showPage();
        QVERIFY(model);
        QCOMPARE(model->count(), 16);
        // Read without waiting: the refilled list has to be on disk by the time the model reports
        // itself loaded.
        QCOMPARE(stored().size(), 16);
    }

    // Minus takes the last row whichever row the pointer is on; the count says one only for
    // one; at none the empty state shows and minus is off.
    void minusRemovesTheLastRow()
    {
        SnippetListModel *model = showPage();
        QVERIFY(model);
        const QStringList firstTwo = triggers(*model).mid(0, 2);
        // Down to two, written each time.
        while (model->count() > 2)
            model->removeLast();
        // Each removal writes, so up to fourteen writes, from 16 down to 2, have to drain before
        // the clicks below add their own.
        QTRY_COMPARE(model->pendingWrites(), 0);
        QCOMPARE(triggers(*model), firstTwo);

        QQuickItem *firstRow = nullptr;
        // The inner parentheses hold an assignment: the lookup is repeated until the row exists,
        // and the pointer is kept for the lines below.
        QTRY_VERIFY((firstRow = row(0)));
        // The pointer rests on the first of two rows, so a minus that went by the pointer would
        // remove the wrong one. mapToScene() is needed because the mouse position is given in
        // window coordinates.
        QTest::mouseMove(m_window->window(),
                         firstRow->mapToScene(QPointF(40, firstRow->height() / 2)).toPoint());
        // Waiting for the hover colour also makes sure that the move has arrived before the
        // opacities are compared.
        QTRY_COMPARE(firstRow->findChild<QQuickItem *>(QStringLiteral("snippetRowFill"))
                             ->property("color")
                             .value<QColor>(),
                     Quib::surfaceRowHover());
        // The edit mark is at full strength on the row under the pointer and dimmed to 0.4 on the
        // other.
        QCOMPARE(firstRow->findChild<QQuickItem *>(QStringLiteral("snippetEdit"))->opacity(), 1.0);
        QCOMPARE(row(1)->findChild<QQuickItem *>(QStringLiteral("snippetEdit"))->opacity(), 0.4);
        QCOMPARE(text(QStringLiteral("snippetCount")), L("snippets.count.other", 2));
        QVERIFY(m_window->click(QStringLiteral("snippetRemove")));
        QTRY_COMPARE(model->count(), 1);
        // The row under the pointer is the one that stays.
        QCOMPARE(triggers(*model), firstTwo.mid(0, 1));
        QTRY_COMPARE(text(QStringLiteral("snippetCount")), L("snippets.count.one", 1));
        QVERIFY(m_window->click(QStringLiteral("snippetRemove")));
        // Zero takes the same wording as two or more; only a count of 1 has its own.
        QTRY_COMPARE(text(QStringLiteral("snippetCount")), L("snippets.count.other", 0));
        QVERIFY(!m_window->item(QStringLiteral("snippetRemove"))->isEnabled());
        QTRY_VERIFY(m_window->item(QStringLiteral("snippetEmptyTitle")));
        QTRY_COMPARE(model->pendingWrites(), 0);
        QCOMPARE(stored().size(), 0);
        // With the snippet gone the engine gives its input back unchanged, which is how the tests
        // see that a trigger is unknown.
        QCOMPARE(m_window->snippetEngine.expand(QStringLiteral("mfg")), QStringLiteral("mfg"));
    }

    // The chip draws the backslash before the stored trigger; the stored one has none.
    void chipShowsTheBackslash()
    {
        // Has to be written before the page is opened, because the model reads the file at that
        // point.
        list({{QStringLiteral("moin"), QStringLiteral("Moin,")}});
        SnippetListModel *model = showPage();
        QVERIFY(model);
        QQuickItem *chip = nullptr;
        // Searches by the ending, so the chip is found with or without the backslash and the exact
        // comparison below decides.
        for (QQuickItem *candidate :
             QuickItems::findAll(m_window->window(), QStringLiteral("snippetChip")))
            if (candidate->property("shownText").toString().endsWith(QLatin1String("moin")))
                chip = candidate;
        QVERIFY(chip);
        QCOMPARE(chip->property("shownText").toString(), QStringLiteral("\\moin"));
        QCOMPARE(triggers(*model).first(), QStringLiteral("moin"));
    }

    // An edit for an id no longer in the list changes and writes nothing.
    void editOfAGoneSnippetWritesNothing()
    {
        SnippetListModel *model = showPage();
        QVERIFY(model);
        // Taken after the list has loaded, so the write that seeds the file is already part of it.
        const QByteArray before = bytes(file());
        const SnippetList shown = model->snippets();
        // A newly created id matches no entry, and edit() answers false.
        QVERIFY(!model->edit(QUuid::createUuid().toString(), QStringLiteral("x"),
                             QStringLiteral("y")));
        QCOMPARE(model->pendingWrites(), 0);
        QCOMPARE(model->snippets(), shown);
        QCOMPARE(bytes(file()), before);
    }

    // A write that fails keeps the change on screen and in the engine, logs one line and says
    // so in the bottom bar; the next showing brings the file's list back.
    void failedWriteIsShownUntilTheNextShowing()
    {
        // A plain file where the data folder belongs: nothing can be written there, root or not.
        QVERIFY(QDir(AppSupport::baseDirectory()).removeRecursively());
        {
            // The inner scope closes the file at once; what matters is that it exists at the
            // folder's path.
            QFile blocker(AppSupport::baseDirectory());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        // Starts before the page is shown, so the single line expected further down counts for the
        // loading and the addition together.
        LogCapture log;
        SnippetListModel *model = showPage();
        QVERIFY(model);
        // Even with no folder to read from or write to, the defaults are shown.
        QCOMPARE(model->count(), 16);
        addThroughSheet(QStringLiteral("zz"), QStringLiteral("Zett"));
        // A failed write also leaves the queue, so 0 here means tried, not stored. The count of 17
        // and the expansion of "zz" show that the change was not rolled back.
        QTRY_COMPARE(model->pendingWrites(), 0);
        QCOMPARE(model->count(), 17);
        QCOMPARE(m_window->snippetEngine.expand(QStringLiteral("zz")), QStringLiteral("Zett"));
        QCOMPARE(log.linesStartingWith(QStringLiteral("[Vexlo.snippets] ")).size(), 1);
        QTRY_VERIFY(
                text(QStringLiteral("snippetSaveErrorText"))
                        .startsWith(QStringLiteral("Snippets konnten nicht gespeichert werden: ")));
        // The bar shows the model's own message, without any text added around it.
        QCOMPARE(text(QStringLiteral("snippetSaveErrorText")), model->saveError());

        // Leaving the page and coming back is what makes the list load again. Nothing could be
        // stored, so it returns to the sixteen defaults and "zz" is unknown to the engine once
        // more.
        QVERIFY(m_window->openPage(QStringLiteral("home")));
        model = showPage();
        QVERIFY(model);
        QCOMPARE(model->count(), 16);
        QCOMPARE(m_window->snippetEngine.expand(QStringLiteral("zz")), QStringLiteral("zz"));
        QVERIFY(!m_window->item(QStringLiteral("snippetSaveErrorText")));
    }

    // The replacements section shows the same manager; minus there writes the store's format.
    void replacementsSectionRemovesTheLast()
    {
        QVERIFY(m_window->open(QStringLiteral("replacements")));
        // The section is reached by another way than the page and holds the manager under its own
        // name, so the model is looked up through "snippetManager".
        SnippetListModel *model = shownList(QStringLiteral("snippetManager"));
        QVERIFY(model);
        QCOMPARE(model->count(), 16);
        QVERIFY(m_window->click(QStringLiteral("snippetRemove")));
        QTRY_COMPARE(model->pendingWrites(), 0);
        QCOMPARE(text(QStringLiteral("snippetCount")), L("snippets.count.other", 15));
        const QJsonArray entries = stored();
        QCOMPARE(entries.size(), 15);
        for (const QJsonValue &entry : entries) {
            // QJsonObject::keys() comes back sorted, so this order says nothing about the file's.
            // Comparing the full list also rules out any additional field.
            QCOMPARE(entry.toObject().keys(),
                     (QStringList{QStringLiteral("expansion"), QStringLiteral("id"),
                                  QStringLiteral("trigger")}));
            // "callvb" is the last of the defaults, so it is the one that has to be missing.
            QVERIFY(entry.toObject().value(QStringLiteral("trigger")).toString()
                    != QLatin1String("callvb"));
        }
    }

    // The two title bars: one plus for the settings; pill, plus and gear (no search) for the
    // dashboard. Everything below them is the same.
    void chromesDifferOnlyInTheTitleBar()
    {
        // Both shots take the same scene and differ only in the "chrome" argument, so whatever
        // differs between them comes from the title bar.
        const UiShot::Result settings =
                UiShot::run(QStringLiteral("snippets"),
                            {QStringLiteral("--arg"), QStringLiteral("chrome=settings")});
        const UiShot::Result dashboard =
                UiShot::run(QStringLiteral("snippets"),
                            {QStringLiteral("--arg"), QStringLiteral("chrome=dashboard")});
        QCOMPARE(settings.exitCode, 0);
        QCOMPARE(dashboard.exitCode, 0);
        QVERIFY(settings.hasItem(QStringLiteral("snippetHeaderAdd")));
        for (const char *name : {"livePill", "toolbarAdd", "toolbarSettings", "toolbarSearch"})
            QVERIFY2(!settings.hasItem(QString::fromLatin1(name)), name);
        QVERIFY(!dashboard.hasItem(QStringLiteral("snippetHeaderAdd")));
        for (const char *name : {"livePill", "toolbarAdd", "toolbarSettings"})
            QVERIFY2(dashboard.item(QString::fromLatin1(name))
                             .value(QStringLiteral("visible"))
                             .toBool(),
                     name);
        // Passes for a hidden search button and for a missing one, since an absent value reads as
        // false.
        QVERIFY(!dashboard.item(QStringLiteral("toolbarSearch"))
                         .value(QStringLiteral("visible"))
                         .toBool());

        // Collects what the two shots have to share. The right end of the title bar is cut off by
        // position, measured from each shot's own "toolbarTrailing". With that at x 700, an item
        // at x 699 and y 10 is dropped, while one at x 698 and y 10, or at x 699 and y 44, is
        // kept. If "toolbarTrailing" were missing, its x would read as 0 and nearly the whole
        // title bar would be dropped.
        const auto body = [](const UiShot::Result &shot) {
            const double trailing = shot.item(QStringLiteral("toolbarTrailing"))
                                            .value(QStringLiteral("x"))
                                            .toDouble();
            QJsonArray kept;
            for (const QJsonValue &entry : shot.items) {
                const QJsonObject item = entry.toObject();
                const bool inTitleBarEnd = item.value(QStringLiteral("y")).toDouble() < 44
                        && item.value(QStringLiteral("x")).toDouble() >= trailing - 1;
                // The two containers are left out by name, wherever they sit.
                if (!inTitleBarEnd
                    && item.value(QStringLiteral("objectName")) != QLatin1String("toolbarTrailing")
                    && item.value(QStringLiteral("objectName"))
                            != QLatin1String("snippetHeaderActions"))
                    kept.append(item);
            }
            return kept;
        };
        // Two empty lists would be equal too, so the comparison below needs this check.
        QVERIFY(!body(settings).isEmpty());
        // Compares the recorded items with all their values and in their order, so a shifted
        // position is enough to fail.
        QCOMPARE(body(settings), body(dashboard));
    }
};

QTEST_MAIN(TestSnippetManager)
#include "TestSnippetManager.moc"
