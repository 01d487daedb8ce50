// The dashboard's sidebar and title-bar cluster in a window of their own: the history count,
// the footer rows and the profile row as the settings and the history change, the language
// switch, and the cluster's layout; and the snapshot tool's view of the same.
#include "QuickItems.h"
#include "UiShot.h"
#include "app/LiveRecordingPill.h"
#include "app/SettingsRouter.h"
#include "app/windows/AppWindow.h"
#include "core/shell/AppVersion.h"
#include "storage/TranscriptionStore.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// The entries come newest first: index 0 is dated now and each next one 60 seconds earlier, so
// entries(3) gives now, one minute ago and two minutes ago. A fresh UUID keeps them apart although
// their text is the same, and a count of 0 gives an empty list.
QList<TranscriptionEntry> entries(int count)
{
    QList<TranscriptionEntry> list;
    list.reserve(count);
    const QDateTime now = QDateTime::currentDateTime();
    for (int index = 0; index < count; ++index)
        list.append({QUuid::createUuid(), QStringLiteral("Eintrag"), std::nullopt,
                     now.addSecs(-60 * index), std::nullopt, QStringLiteral("de"), 1, 1000});
    return list;
}

} // namespace

// One window is shared between tests. show() builds it over a new store, and the tests that don't
// care about the history's size reuse the one they find. The chosen page and the written settings
// therefore outlive a test row, and each row sets the section or key it checks. The two snapshot
// tests don't touch this window: they run the snapshot tool and read the items it reports.
class TestDashboardSidebar : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TranscriptionStore> m_history;
    std::unique_ptr<LiveRecordingPill> m_pill;
    SettingsRouter m_router;
    QQmlEngine m_engine;
    // Declared last and so destroyed first, while the engine, the router, the pill and the store
    // that it was given are still alive.
    std::unique_ptr<QQuickView> m_view;

    // A fresh view over a history of `count` entries.
    void show(int count)
    {
        // The old view has to go before the next statement replaces the store, because its root
        // was handed a plain pointer to that store.
        m_view.reset();
        m_history = std::make_unique<TranscriptionStore>(
                entries(count), [] { return QDateTime::currentDateTime(); });
        m_view = std::make_unique<QQuickView>(&m_engine, nullptr);
        m_view->setTitle(QStringLiteral("Sidebar"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(880, 620);
        const auto object = [](const char *name, QObject *value) {
            return QQmlContext::PropertyPair{QString::fromLatin1(name), QVariant::fromValue(value)};
        };
        QVERIFY(AppWindow::loadRootView(
                *m_view, QUrl(QStringLiteral("qrc:/Vexlo/dashboard/DashboardView.qml")),
                {object("transcriptionStore", m_history.get()), object("settingsRouter", &m_router),
                 object("recordingPill", m_pill.get())}));
        m_view->show();
        // Visibility checks and clicks need a window that is really on screen, so show() returns
        // only after the exposure or a failed wait.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    QQuickItem *item(const QString &objectName) const
    {
        return QuickItems::find(m_view.get(), objectName);
    }
    QString text(const QString &objectName) const
    {
        QQuickItem *found = item(objectName);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    QStringList navLabels() const
    {
        QStringList labels;
        for (QQuickItem *nav : QuickItems::findAll(m_view.get(), QStringLiteral("navItem")))
            labels.append(nav->property("text").toString());
        return labels;
    }
    // Reads the page out of the "item" property of the object that holds it. The pointer serves as
    // the page's identity: languageSwitchKeepsThePage() compares it before and after the switch.
    QQuickItem *page() const
    {
        return item(QStringLiteral("dashboardPage"))->property("item").value<QQuickItem *>();
    }
    // Sets the selection on the root object directly, so a test can change pages without relying
    // on the navigation rows taking clicks.
    void choose(const QString &section)
    {
        QQuickItem *shell = m_view->rootObject();
        shell->setProperty("selection", section);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The QML types must be registered before show() loads the first view that uses them.
        QmlModule::registerTypes();
        // The expected texts, such as "History" and "User", are the English ones.
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        // The pill reports an idle state whenever asked, and its two actions are coroutines that
        // finish without doing anything, so no recording can start from these tests. It is built
        // once and handed to each view that show() makes.
        m_pill = std::make_unique<LiveRecordingPill>(LiveRecordingPill::Operations{
                [] { return RecordingState::idle(); },
                [](std::optional<DictationStyle>) -> QCoro::Task<> { co_return; },
                []() -> QCoro::Task<> { co_return; },
        });
    }

    void cleanupTestCase() { m_view.reset(); }

    // "%lld", no grouping, and nothing at all for an empty history; it follows the store.
    void historyCount_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << 0 << "";
        QTest::newRow("one") << 1 << "1";
        QTest::newRow("ten thousand") << 10000 << "10000";
    }

    void historyCount()
    {
        QFETCH(int, entries);
        QFETCH(QString, shown);

        show(entries);
        QQuickItem *count = item(QStringLiteral("historyCount"));
        // A hidden count is read as an empty string, so the "empty" row expects "" whether or not
        // the hidden item still holds some text.
        QCOMPARE(count->isVisible() ? count->property("text").toString() : QString(), shown);
        if (entries == 0) {
            // The entry goes into the store that the view already shows, so the count has to
            // appear through the store's own change and not through a reload. The :: is needed
            // because the fetched int named entries hides the function.
            m_history->add(::entries(1).first());
            QTRY_VERIFY(count->isVisible());
            QCOMPARE(count->property("text").toString(), QStringLiteral("1"));
            // The write that add() caused must be finished before the next row's show() destroys
            // this store; the wait is bounded at five seconds.
            QVERIFY(m_history->drainWrites(std::chrono::seconds(5)));
        }
    }

    // The footer and the profile row follow their settings live, wherever they were written.
    void footerFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value"); // invalid: removed
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("shown");

        const QString model = QStringLiteral("footerModel");
        QTest::newRow("whisper.cpp")
                << "stt_provider" << QVariant("whisper-cli") << model << "whisper.cpp";
        QTest::newRow("on-device Whisper")
                << "stt_provider" << QVariant("whisperkit") << model << "Whisper on-device";
        QTest::newRow("Groq") << "stt_provider" << QVariant("groq-whisper") << model
                              << "Groq Whisper v3 Turbo";
        QTest::newRow("Parakeet") << "stt_provider" << QVariant("parakeet") << model
                                  << "Parakeet V3";
        QTest::newRow("unknown provider")
                << "stt_provider" << QVariant("Parakeet") << model << "Parakeet V3";
        QTest::newRow("no provider") << "stt_provider" << QVariant() << model << "Parakeet V3";

        const QString language = QStringLiteral("footerLanguage");
        QTest::newRow("en") << "language" << QVariant("en") << language << "EN";
        QTest::newRow("auto") << "language" << QVariant("auto") << language << "AUTO";
        // The interface runs in English here, yet a missing key shows DE: the footer reads the
        // "language" setting and not the language of the interface.
        QTest::newRow("no language") << "language" << QVariant() << language << "DE";

        const QString name = QStringLiteral("profileName");
        const QString initials = QStringLiteral("profileInitials");
        const QString key = QStringLiteral("profile_display_name");
        QTest::newRow("blank name") << key << QVariant("   ") << name << "User";
        QTest::newRow("blank initials") << key << QVariant("") << initials << "U";
        QTest::newRow("no name") << key << QVariant() << initials << "U";
        // Outer spaces are dropped and inner runs shrink to one, so "  anna   maria  berg "
        // becomes "anna maria berg".
        QTest::newRow("spread name")
                << key << QVariant("  anna   maria  berg ") << name << "anna maria berg";
        // The initials come from the first two words, in capitals: anna and maria give AM, and
        // berg is left out.
        QTest::newRow("spread initials")
                << key << QVariant("  anna   maria  berg ") << initials << "AM";
        QTest::newRow("markup stays text") << key << QVariant("<b>Ana</b>") << name << "<b>Ana</b>";
    }

    void footerFollowsTheSettings()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, objectName);
        QFETCH(QString, shown);

        // A view left by an earlier test is kept on purpose: the setting then changes under a
        // running window. show(0) is for when this test is run on its own.
        if (!m_view)
            show(0);
        // The write goes to the shared store and not through the router that the view was given,
        // so the footer has to notice a change made elsewhere.
        SettingsStore &settings = SettingsStore::standard();
        // An invalid QVariant removes the key, while QVariant("") is valid and stores an empty
        // text. The rows "no name" and "blank initials" cover the two cases, and both expect U.
        if (value.isValid())
            settings.setValue(key, value);
        else
            settings.remove(key);
        QTRY_COMPARE(text(objectName), shown);
        // The text property returns the raw string in any format, so "<b>Ana</b>" would pass the
        // comparison above even if it were drawn as bold. Only the format shows that the markup is
        // not interpreted.
        QCOMPARE(item(objectName)->property("textFormat").toInt(), int(Qt::PlainText));
        // The caps name the keys, whatever shortcut is bound.
        QStringList caps;
        for (QQuickItem *cap : QuickItems::findAll(m_view.get(), QStringLiteral("footerKey")))
            caps.append(cap->property("text").toString());
        QCOMPARE(caps, (QStringList{"Alt", "Space"}));
    }

    void languageSwitchKeepsThePage()
    {
        // A new view, so that the history page has three entries and no selection is left over
        // from earlier rows.
        show(3);
        choose(QStringLiteral("history"));
        QQuickItem *history = page();
        const QStringList english = navLabels();
        QCOMPARE(english.at(2), QStringLiteral("History"));

        LocalizationManager::shared().setLanguage(AppLanguage::de);
        QTRY_COMPARE(navLabels().at(2), QStringLiteral("Verlauf"));
        QCOMPARE(text(QStringLiteral("toolbarTitle")), QStringLiteral("Verlauf"));
        // The same pointer means that the page was translated in place. A rebuilt page would lose
        // whatever state it held.
        QCOMPARE(page(), history);
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        // English has to be back before the next test, and the whole list is compared so that no
        // label stays behind in German.
        QTRY_COMPARE(navLabels(), english);
    }

    // Pill, optional search and plus, gear: 6 apart, only what the page asks for.
    void clusterShowsWhatThePageAsks_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("neither") << "history" << QStringList{"livePill", "toolbarSettings"};
        QTest::newRow("search") << "home"
                                << QStringList{"livePill", "toolbarSearch", "toolbarSettings"};
        QTest::newRow("plus") << "snippets"
                              << QStringList{"livePill", "toolbarAdd", "toolbarSettings"};
    }

    void clusterShowsWhatThePageAsks()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, buttons);

        if (!m_view)
            show(0);
        choose(section);
        QStringList shown;
        // A negative value means that no button has been seen yet, so the first visible one has no
        // gap to check.
        qreal right = -1;
        // The names run from left to right as the cluster is laid out, because each gap is
        // measured from the visible button before. If one ends at 726, the next must begin at 732.
        for (const char *name : {"livePill", "toolbarSearch", "toolbarAdd", "toolbarSettings"}) {
            QQuickItem *button = item(QString::fromLatin1(name));
            // A hidden button must leave no hole: on the history page the gear follows the pill
            // directly, still 6 apart.
            if (!button->isVisible())
                continue;
            shown.append(QString::fromLatin1(name));
            const QRectF box =
                    button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            QCOMPARE(box.size(), QSizeF(26, 26));
            if (right >= 0)
                QCOMPARE(box.left() - right, 6.0);
            right = box.right();
        }
        QCOMPARE(shown, buttons);
        // A plus without an action does nothing.
        if (buttons.contains(QStringLiteral("toolbarAdd")))
            QVERIFY(QuickItems::click(m_view.get(), QStringLiteral("toolbarAdd")));
        // The click on the plus must not have opened the settings either.
        QCOMPARE(m_view->rootObject()->property("settingsPresented").toBool(), false);
    }

    void snapshotShowsTheFixture()
    {
        // The settings are passed with --set and the history comes from the fixture, so the same
        // rules are checked in the tool as in the live window above.
        const UiShot::Result shot = UiShot::run(
                QStringLiteral("dashboard"),
                {QStringLiteral("--page"), QStringLiteral("history"), QStringLiteral("--fixture"),
                 QStringLiteral(VEXLO_FIXTURES_DIR "/three-entries"), QStringLiteral("--set"),
                 QStringLiteral("stt_provider=bogus"), QStringLiteral("--set"),
                 QStringLiteral("language=auto"), QStringLiteral("--set"),
                 QStringLiteral("profile_display_name=  anna   maria  berg ")});
        // Checked first, with the tool's own error output as the message, because the later
        // comparisons mean nothing after a failed run.
        QVERIFY2(shot.exitCode == 0, qPrintable(shot.errorOutput));
        // No --size is given, so this is the tool's default size.
        QCOMPARE(shot.image.size(), QSize(980, 700));
        const auto shown = [&shot](const char *name) {
            return shot.item(QString::fromLatin1(name)).value(QStringLiteral("text")).toString();
        };
        QCOMPARE(shown("historyCount"), QStringLiteral("3"));
        // "bogus" names no provider and falls back to the same label as a missing setting.
        QCOMPARE(shown("footerModel"), QStringLiteral("Parakeet V3"));
        QCOMPARE(shown("footerLanguage"), QStringLiteral("AUTO"));
        QCOMPARE(shown("profileName"), QStringLiteral("anna maria berg"));
        QCOMPARE(shown("profileInitials"), QStringLiteral("AM"));
        QCOMPARE(shown("footerVersion"), AppVersion::displayString());
        QStringList caps;
        // Both key caps carry the same object name, so a lookup by name can't give the two of
        // them; the loop collects them in the order of the items.
        for (const QJsonValue &value : shot.items) {
            if (value[QStringLiteral("objectName")] == QStringLiteral("footerKey"))
                caps.append(value[QStringLiteral("text")].toString());
        }
        QCOMPARE(caps, (QStringList{"Alt", "Space"}));
    }

    // Clicks reach the view and what they open has come to rest; a name not shown is refused.
    void snapshotClicks()
    {
        const UiShot::Result shot =
                UiShot::run(QStringLiteral("dashboard"),
                            {QStringLiteral("--click"), QStringLiteral("profileRow"),
                             QStringLiteral("--size"), QStringLiteral("880x600")});
        QVERIFY2(shot.exitCode == 0, qPrintable(shot.errorOutput));
        const QJsonObject overlay = shot.item(QStringLiteral("settingsOverlay"));
        QCOMPARE(overlay.value(QStringLiteral("visible")).toBool(), true);
        // Full opacity shows that the shot was taken after the overlay had faded in, not halfway
        // through.
        QCOMPARE(overlay.value(QStringLiteral("opacity")).toDouble(), 1.0);
        const QJsonObject panel = shot.item(QStringLiteral("settingsPanel"));
        // The panel keeps 34 free on each side of the 880x600 window: 34 + 812 + 34 = 880 and 34 +
        // 532 + 34 = 600.
        QCOMPARE(QRectF(panel[QStringLiteral("x")].toDouble(), panel[QStringLiteral("y")].toDouble(),
                        panel[QStringLiteral("width")].toDouble(),
                        panel[QStringLiteral("height")].toDouble()),
                 QRectF(34, 34, 812, 532));
        QCOMPARE(
                shot.item(QStringLiteral("settingsSectionTitle"))[QStringLiteral("text")].toString(),
                QStringLiteral("Account"));

        // Nothing has opened the settings in this run, so their close button isn't shown. The tool
        // must fail and name the item it couldn't click, quotes included.
        const UiShot::Result hidden =
                UiShot::run(QStringLiteral("dashboard"),
                            {QStringLiteral("--click"), QStringLiteral("settingsClose")});
        QCOMPARE(hidden.exitCode, 1);
        QVERIFY2(hidden.errorOutput.contains(QLatin1String("\"settingsClose\"")),
                 qPrintable(hidden.errorOutput));
    }
};

// The slots run in the order they are declared, which is how later tests find a view already open.
// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDashboardSidebar)
#include "TestDashboardSidebar.moc"
