// The improve panel over a real floating panel host on the test session's desktop, its
// controller's state set by the test, its dismiss delays scaled down.
#include "QuickItems.h"

#include "app/windows/SelectionImprovePanel.h"
#include "core/llm/LLMPostProcessor.h"
#include "core/selection/SelectionCaptureService.h"
#include "core/selection/improve/SelectionImproveController.h"
#include "models/IntelligenceSettings.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Tells how many connections follow its state: the panel's and its view's bindings.
class ObservedController : public SelectionImproveController
{
public:
    using SelectionImproveController::SelectionImproveController;
    // receivers() is protected in QObject, so it takes a subclass to expose the count. Zero means
    // that nothing is connected to stateChanged() any more.
    int observers() const { return receivers(SIGNAL(stateChanged())); }
};

SelectionImproveState replacedState(
        TextInjector::InjectionOutcome outcome = TextInjector::InjectionOutcome::accessibility)
{
    return SelectionImproveState::replaced(
            {QStringLiteral("Das ist ein Tset."), QStringLiteral("Das ist ein Test."), outcome});
}

} // namespace

// The post-processor and capture service are made once for the whole run, the controller and panel
// anew for each test. Members go from dependency to dependent, so implicit destruction also takes
// the panel before its controller, and the controller before the services it was built on.
class TestSelectionImprovePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void anOutcomeClosesThePanelAfterItsDelay_data();
    void anOutcomeClosesThePanelAfterItsDelay();
    void progressCancelsAPendingClose_data();
    void progressCancelsAPendingClose();
    void showDuringAPendingCloseKeepsThePanel();
    void showTwiceMakesOneWindowAndOneSubscription();
    void hideResetsAndStopsFollowing();
    void aLongTextGrowsThePanelKeepingItsBottomEdge();
    void undoHintOnlyAfterAPaste_data();
    void undoHintOnlyAfterAPaste();

private:
    QQuickItem *item(const QString &objectName)
    {
        // Looked up anew on each call, because the items on show change with the state. The
        // retrying checks rely on this: they evaluate the whole call again on each poll.
        return QuickItems::find(m_panel->host().window(), objectName);
    }

    // Scaled: every delay tells apart from the others.
    const SelectionImprovePanel::DismissDelays m_delays{1500ms, 700ms, 350ms};
    QNetworkAccessManager m_network;
    std::unique_ptr<LLMPostProcessor> m_postProcessor;
    TextInjector m_injector{std::make_shared<AtspiFocusedInputHost>(
            std::make_shared<WorkspaceActiveApplication>())};
    std::unique_ptr<SelectionCaptureService> m_capture;
    std::unique_ptr<ObservedController> m_controller;
    std::unique_ptr<SelectionImprovePanel> m_panel;
};

void TestSelectionImprovePanel::initTestCase()
{
    // The QML types have to be registered before a panel first loads its view. Qt Test runs this
    // once, ahead of every init().
    QmlModule::registerTypes();
    m_postProcessor = std::make_unique<LLMPostProcessor>(
            m_network, IntelligenceSettings(SettingsStore::standard()));
    m_capture = std::make_unique<SelectionCaptureService>(m_injector);
}

void TestSelectionImprovePanel::init()
{
    // Qt Test calls init() before each test function and also before each data row, so no state,
    // pending close or connection carries over from one row to the next.
    m_controller = std::make_unique<ObservedController>(*m_capture, *m_postProcessor, m_injector,
                                                        [] { return QString(); });
    m_panel = std::make_unique<SelectionImprovePanel>(*m_controller, m_delays);
}

void TestSelectionImprovePanel::cleanup()
{
    // The panel was built on a reference to the controller, so it has to go first.
    m_panel.reset();
    m_controller.reset();
}

void TestSelectionImprovePanel::anOutcomeClosesThePanelAfterItsDelay_data()
{
    QTest::addColumn<SelectionImproveState>("outcome");
    QTest::addColumn<int>("delayMs");
    // The expected delays are read from m_delays, so rescaling them there needs no change in these
    // rows.
    QTest::newRow("replaced") << replacedState() << int(m_delays.replaced.count());
    QTest::newRow("error") << SelectionImproveState::error(QStringLiteral("kaputt"))
                           << int(m_delays.error.count());
    QTest::newRow("unchanged") << SelectionImproveState::unchanged()
                               << int(m_delays.unchanged.count());
}

void TestSelectionImprovePanel::anOutcomeClosesThePanelAfterItsDelay()
{
    QFETCH(SelectionImproveState, outcome);
    QFETCH(int, delayMs);
    m_panel->show();
    QVERIFY(m_panel->host().isPresented());
    // Going through a progress state first gets the view loaded and showing its row, so that the
    // time measured below is the outcome's delay and not the loading.
    m_controller->setState(SelectionImproveState::improving());
    QTRY_VERIFY(item(QStringLiteral("improveStateRow")));

    QElapsedTimer clock;
    // Started before the state is set: the measured time can only come out longer than the panel's
    // own delay, which keeps the lower bound below valid on a slow machine.
    clock.start();
    m_controller->setState(outcome);
    QTRY_VERIFY(m_panel->isDismissPending());
    QVERIFY(m_panel->host().isPresented());
    // The 3000 ms are slack for a busy machine; the replaced row, for example, may take up to 4500
    // ms.
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->host().isPresented(), delayMs + 3000);
    // Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(clock.elapsed() >= delayMs * 95 / 100, qPrintable(QString::number(clock.elapsed())));
    // Closing by the timer also resets the controller, just as hide() does.
    QCOMPARE(m_controller->state(), SelectionImproveState::idle());
    QVERIFY(!m_panel->isFollowing());
    QTRY_COMPARE(m_controller->observers(), 0);
}

void TestSelectionImprovePanel::progressCancelsAPendingClose_data()
{
    QTest::addColumn<SelectionImproveState>("progress");
    QTest::newRow("capturing") << SelectionImproveState::capturing();
    QTest::newRow("improving") << SelectionImproveState::improving();
}

void TestSelectionImprovePanel::progressCancelsAPendingClose()
{
    QFETCH(SelectionImproveState, progress);
    m_panel->show();
    m_controller->setState(SelectionImproveState::unchanged());
    QTRY_VERIFY(m_panel->isDismissPending());
    m_controller->setState(progress);
    QTRY_VERIFY(!m_panel->isDismissPending());
    // Twice the 350 ms delay: a close that was only reported as cancelled, with its timer still
    // running, would have fired by now.
    QTest::qWait(int(m_delays.unchanged.count()) * 2);
    QVERIFY(m_panel->host().isPresented());
    // A close would have reset the controller to idle, so the kept progress state shows that none
    // took place.
    QCOMPARE(m_controller->state(), progress);
}

void TestSelectionImprovePanel::showDuringAPendingCloseKeepsThePanel()
{
    m_panel->show();
    m_controller->setState(SelectionImproveState::unchanged());
    QTRY_VERIFY(m_panel->isDismissPending());
    m_panel->show();
    // Checked without a retry, since show() itself has to cancel the close before it returns. The
    // controller still holds the unchanged outcome here, and that must not start a new close.
    QVERIFY(!m_panel->isDismissPending());
    QTest::qWait(int(m_delays.unchanged.count()) * 2);
    QVERIFY(m_panel->host().isPresented());

    // Only the next outcome closes it again.
    m_controller->setState(SelectionImproveState::error(QStringLiteral("kaputt")));
    // Cancelling must not switch off later closes: the next state change still starts one, now
    // with the error's delay.
    QTRY_VERIFY(m_panel->isDismissPending());
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->host().isPresented(), int(m_delays.error.count()) + 3000);
}

void TestSelectionImprovePanel::showTwiceMakesOneWindowAndOneSubscription()
{
    // The panel connects on show(), not when it is constructed.
    QCOMPARE(m_controller->observers(), 0);
    m_panel->show();
    QQuickView *window = m_panel->host().window();
    QVERIFY(window);
    // The number itself depends on how many bindings the view has, so the test only asks that it
    // is above zero and that a second show() leaves it the same.
    const int observers = m_controller->observers();
    QVERIFY(observers > 0);
    m_panel->show();
    QCOMPARE(m_panel->host().window(), window);
    QCOMPARE(m_controller->observers(), observers);

    // The one subscription still follows.
    m_controller->setState(SelectionImproveState::improving());
    // The item has to exist before the next check reads a property through its pointer. The title
    // text may follow later, hence a retry there as well.
    QTRY_VERIFY(item(QStringLiteral("improveStateRowTitle")));
    QTRY_COMPARE(item(QStringLiteral("improveStateRowTitle"))->property("text").toString(),
                 L("improve.improving.title"));
}

void TestSelectionImprovePanel::hideResetsAndStopsFollowing()
{
    // Also while hidden.
    m_controller->setState(SelectionImproveState::error(QStringLiteral("kaputt")));
    // The panel was never shown in this test, so hide() may not return early just because there is
    // no window: the error would stay in the controller.
    m_panel->hide();
    QCOMPARE(m_controller->state(), SelectionImproveState::idle());

    m_panel->show();
    m_controller->setState(SelectionImproveState::unchanged());
    QTRY_VERIFY(m_panel->isDismissPending());
    // A value already queued when it closes is dropped too.
    m_controller->setState(replacedState());
    // No event loop runs between setting the state and this call, so the panel has not yet handled
    // the replaced state and hide() has to discard it.
    m_panel->hide();
    QCOMPARE(m_controller->state(), SelectionImproveState::idle());
    QVERIFY(!m_panel->host().isPresented());
    QVERIFY(!m_panel->isDismissPending());
    QVERIFY(!m_panel->isFollowing());
    // The view goes once the event loop runs.
    QTRY_COMPARE(m_controller->observers(), 0);

    m_controller->setState(replacedState());
    // Gives a wrongly kept subscription time to react. The wait is shorter than the 1500 ms delay,
    // so such a reaction would show as a pending close.
    QTest::qWait(100);
    QVERIFY(!m_panel->host().isPresented());
    QVERIFY(!m_panel->isDismissPending());
    // Nobody follows the controller now, so nothing resets it and the state stays as set.
    QCOMPARE(m_controller->state(), replacedState());
}

void TestSelectionImprovePanel::aLongTextGrowsThePanelKeepingItsBottomEdge()
{
    m_panel->show();
    const QRect compact = m_panel->host().targetGeometry();
    QCOMPARE(compact.size(), QSize(480, 244));
    // One text of 121 characters and one of four: only the first is long enough to need the
    // scrolling block, but that is enough to grow the panel.
    m_controller->setState(SelectionImproveState::replaced(
            {QString(121, QLatin1Char('a')), QStringLiteral("kurz")}));
    QTRY_COMPARE(m_panel->host().targetGeometry().size(), QSize(480, 408));
    // The height goes from 244 to 408 with the bottom edge fixed, so the top edge moves up by 164.
    QCOMPARE(m_panel->host().targetGeometry().bottom(), compact.bottom());
    QTRY_VERIFY(item(QStringLiteral("improveBeforeScroll")));
    // The target geometry is where the host is heading; the window itself may get there later and
    // is waited for separately.
    QTRY_COMPARE(m_panel->host().window()->height(), 408);
    // Each block decides by its own text.
    QVERIFY(item(QStringLiteral("improveBeforeScroll"))->isVisible());
    QVERIFY(!item(QStringLiteral("improveAfterScroll"))->isVisible());
    // Beyond this height the text scrolls inside its block instead of growing the panel further.
    QVERIFY(item(QStringLiteral("improveBeforeScroll"))->height() <= 88);
}

void TestSelectionImprovePanel::undoHintOnlyAfterAPaste_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::newRow("pasted") << true;
    QTest::newRow("accessibility") << false;
}

void TestSelectionImprovePanel::undoHintOnlyAfterAPaste()
{
    QFETCH(bool, pasted);
    m_panel->show();
    m_controller->setState(replacedState(pasted ? TextInjector::InjectionOutcome::pasted
                                                : TextInjector::InjectionOutcome::accessibility));
    // Once Done is there, the view for the outcome is built. Without this wait the checks for a
    // missing hint could pass simply because nothing had loaded yet.
    QTRY_VERIFY(item(QStringLiteral("improveDone")));
    QCOMPARE(item(QStringLiteral("improveUndoHint")) != nullptr, pasted);
    QCOMPARE(item(QStringLiteral("improveUndoCtrl")) != nullptr, pasted);

    // Done closes at once, not at the outcome's delay.
    QVERIFY(QuickItems::click(m_panel->host().window(), QStringLiteral("improveDone")));
    // No retry here: the click has to close the panel before it returns, which a close left to the
    // 1500 ms timer could not do.
    QVERIFY(!m_panel->host().isPresented());
    QVERIFY(!m_panel->isDismissPending());
    QCOMPARE(m_controller->state(), SelectionImproveState::idle());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it; otherwise its meta-object is not linked.
QTEST_MAIN(TestSelectionImprovePanel)
#include "TestSelectionImprovePanel.moc"
