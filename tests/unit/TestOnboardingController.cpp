// The controller over a permission model with statuses the test sets, a real speech runtime
// (the Parakeet package beneath it faked) and a real recording controller.

#include "OnboardingServicesFixture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTest>

// Lets the status be used as a column type in the data-driven test below.
Q_DECLARE_METATYPE(PermissionStatus)

namespace {

// Adds the completion callback to the shared services and counts its calls. A test declares its
// fixture before the controller, so the controller is destroyed first and never outlives the
// services or the counter it refers to.
struct Fixture : OnboardingServicesFixture
{
    int completions = 0;

    // Runs the full flow by default; a test can pass a shorter list. The callback captures this,
    // so the fixture must not be copied or moved while a controller exists.
    std::unique_ptr<OnboardingController> controller(
            QList<OnboardingStep> steps = OnboardingStep::fullFlow())
    {
        return std::make_unique<OnboardingController>(steps, services(), [this] { ++completions; });
    }
};

QString currentId(const OnboardingController &controller)
{
    return controller.step().id();
}

} // namespace

// Drives the controller through next(), back() and skip() and checks three things: which step it
// stands on, whether a missing permission blocks it, and what arriving at a step does to the local
// model's status. Most tests change the faked system first and then refresh the model that reports
// it.
class TestOnboardingController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheFirstStepWithItsServices()
    {
        Fixture fixture;
        const auto controller = fixture.controller();
        QCOMPARE(controller->index(), 0);
        QCOMPARE(controller->count(), 13);
        // The addresses are compared, so the controller must hand out the very objects it was
        // given, not others in an equal state.
        QCOMPARE(&controller->permissions(), fixture.permissions.get());
        QCOMPARE(&controller->speechRuntime(), fixture.speechRuntime.get());
        QCOMPARE(&controller->recordingController(), fixture.recordingController.get());

        // What the views read.
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("controller"), controller.get());
        // Joins the values into one string, so a single comparison covers each property by the
        // name the views use. A misspelled or missing property would show up as a gap in the
        // string.
        QQmlExpression expression(
                engine.rootContext(), nullptr,
                QStringLiteral("[controller.index, controller.count, controller.step.id,"
                               " controller.step.kind, controller.step.phase,"
                               " controller.step.ctaKey, controller.blocked,"
                               " controller.phases[1].labelKey,"
                               " controller.permissions !== null,"
                               " controller.speechRuntime.parakeetModelStore !== null,"
                               " controller.recordingController !== null].join('|')"));
        QCOMPARE(expression.evaluate().toString(),
                 QStringLiteral("0|13|welcome|hero|welcome|onboarding.welcome.cta|false|"
                                "onboarding.phase.setup.label|true|true|true"));
        // From the first step skip() goes to index 12, and the two steps back lead over "try" (11)
        // to "ai" (10). The same expression is then evaluated again, and its first seven fields
        // are compared.
        controller->skip();
        controller->back();
        controller->back();
        QCOMPARE(expression.evaluate().toString().section(u'|', 0, 6),
                 QStringLiteral("10|13|ai|ai|ai||false"));
    }

    // Every status other than granted has to block, including unknown, where the user has not been
    // asked yet.
    void microphoneGatesOnlyTheMicStep_data()
    {
        QTest::addColumn<PermissionStatus>("status");
        QTest::newRow("unknown") << PermissionStatus::unknown;
        QTest::newRow("denied") << PermissionStatus::denied;
        QTest::newRow("restricted") << PermissionStatus::restricted;
    }

    void microphoneGatesOnlyTheMicStep()
    {
        QFETCH(PermissionStatus, status);
        Fixture fixture;
        fixture.microphone = status;
        fixture.accessibility = PermissionStatus::denied;
        // Setting the fixture's fields changes the faked system only. The permission model sees
        // the new values when it is refreshed.
        fixture.permissions->refreshAll();
        const auto controller = fixture.controller();
        QVERIFY(!controller->blocked()); // the first step is no permission step

        controller->next();
        QCOMPARE(currentId(*controller), QStringLiteral("mic"));
        QVERIFY(controller->blocked());
        // Created after the first move, so it counts from the "mic" step on. The refused next()
        // must leave both the index and this count alone.
        QSignalSpy moves(controller.get(), &OnboardingController::flowChanged);
        controller->next();
        QCOMPARE(controller->index(), 1);
        QCOMPARE(moves.count(), 0);

        // Granted in the system: the model publishes it, the gate opens by itself.
        QSignalSpy blockedChanges(controller.get(), &OnboardingController::blockedChanged);
        fixture.microphone = PermissionStatus::granted;
        fixture.permissions->refreshAll();
        // One refresh that opens the gate gives exactly one signal, and the step does not advance
        // by itself.
        QCOMPARE(blockedChanges.count(), 1);
        QVERIFY(!controller->blocked());
        controller->next();
        QCOMPARE(currentId(*controller), QStringLiteral("a11y"));
        QCOMPARE(moves.count(), 1);
        // On "a11y" only accessibility counts.
        QVERIFY(controller->blocked());
        // The microphone is taken away again while accessibility is granted. If the gate still
        // looked at both, "a11y" would stay blocked here.
        fixture.microphone = status;
        fixture.accessibility = PermissionStatus::granted;
        fixture.permissions->refreshAll();
        QVERIFY(!controller->blocked());
        controller->next();
        QCOMPARE(currentId(*controller), QStringLiteral("hotkey"));
        // No later step is gated, whatever the statuses.
        fixture.accessibility = PermissionStatus::denied;
        fixture.permissions->refreshAll();
        // Both permissions are missing by now. The loop stops on arrival at index 12, because one
        // more next() there would complete the flow.
        while (controller->index() < 12) {
            QVERIFY2(!controller->blocked(), qPrintable(currentId(*controller)));
            controller->next();
        }
        // Reaching the last step is not completion; that takes another press on it.
        QCOMPARE(fixture.completions, 0);
    }

    void skipBackAndCompletion()
    {
        Fixture fixture;
        fixture.microphone = PermissionStatus::denied;
        fixture.accessibility = PermissionStatus::denied;
        fixture.permissions->refreshAll();
        const auto controller = fixture.controller();
        QSignalSpy moves(controller.get(), &OnboardingController::flowChanged);

        // Going back from the first step does nothing and sends no signal.
        controller->back();
        QCOMPARE(controller->index(), 0);
        QCOMPARE(moves.count(), 0);

        controller->next();
        QVERIFY(controller->blocked());
        controller->skip(); // past both gates
        QCOMPARE(currentId(*controller), QStringLiteral("done"));
        QVERIFY(!controller->blocked());
        controller->back();
        QCOMPARE(currentId(*controller), QStringLiteral("try"));
        QCOMPARE(controller->index(), 11);
        controller->next();
        // The four moves are next, skip, back and next. skip() counts once although it goes from
        // index 1 to 12, and the refused back() at the start does not count.
        QCOMPARE(moves.count(), 4);

        // Each press on the last step completes again; the index stays.
        controller->next();
        controller->next();
        QCOMPARE(fixture.completions, 2);
        QCOMPARE(controller->index(), 12);
        QCOMPARE(moves.count(), 4);
    }

    // Arriving at the local model's step shows whether its files are on disk, unless a warm-up
    // is running; nothing is loaded.
    void arrivingAtTheModelStepRefreshesItsStatus_data()
    {
        QTest::addColumn<bool>("fromBehind"); // by back() from "inline"
        QTest::addColumn<bool>("filesPresent");
        QTest::newRow("next, files present") << false << true;
        QTest::newRow("next, files absent") << false << false;
        QTest::newRow("back, files present") << true << true;
        QTest::newRow("back, files absent") << true << false;
    }

    void arrivingAtTheModelStepRefreshesItsStatus()
    {
        QFETCH(bool, fromBehind);
        QFETCH(bool, filesPresent);
        Fixture fixture;
        const auto controller = fixture.controller();
        // The model step has index 4, so the test stops at 5 to enter it by back() or at 3 to
        // enter it by next(). The loop relies on the fixture's starting permissions to leave both
        // gates open; a blocked next() would keep it running forever.
        const int target = fromBehind ? 5 : 3;
        while (controller->index() < target)
            controller->next();
        // The files changed since the store last looked.
        fixture.parakeet->setModelsPresent(!filesPresent);
        // Makes the store hold the opposite of what will be expected. With filesPresent true it
        // first records that the files are missing, then they appear without the store being told,
        // so the expected ready can only come from a new look on arrival.
        fixture.parakeetStore().refreshFromCache();
        fixture.parakeet->setModelsPresent(filesPresent);

        fromBehind ? controller->back() : controller->next();
        QCOMPARE(currentId(*controller), QStringLiteral("parakeet"));
        QCOMPARE(fixture.parakeetStore().status(),
                 filesPresent ? ModelReadinessStatus::ready()
                              : ModelReadinessStatus::notDownloaded());
        // Gives the event loop time to run work that was started but not yet carried out. Without
        // the wait, the zero counts could be read too early to mean anything.
        QTest::qWait(20);
        QCOMPARE(fixture.parakeet->counts().downloads, 0);
        QCOMPARE(fixture.parakeet->counts().modelLoads, 0);
    }

    void runningWarmUpKeepsItsProgress()
    {
        Fixture fixture;
        // Holds the fake download open, so the warm-up stays in its downloading state for as long
        // as the test needs it.
        fixture.parakeet->holdDownloads();
        fixture.parakeetStore().prewarmIfNeeded();
        // The warm-up reaches the package asynchronously, so the status is read once the download
        // has really begun.
        QTRY_COMPARE(fixture.parakeet->counts().downloads, 1);
        const ModelReadinessStatus progress = fixture.parakeetStore().status();
        QCOMPARE(progress.kind(), ModelReadinessStatus::Kind::downloading);

        const auto controller = fixture.controller();
        for (int i = 0; i < 4; ++i)
            controller->next();
        QCOMPARE(currentId(*controller), QStringLiteral("parakeet"));
        // From here on a look at the files would give ready. Leaving the step and coming back must
        // still not replace the progress of the running warm-up.
        fixture.parakeet->setModelsPresent(true);
        controller->next();
        controller->back();
        QCOMPARE(fixture.parakeetStore().status(), progress);

        // Lets the warm-up finish before the fixture is destroyed, so no task is left waiting on
        // it.
        fixture.parakeet->releaseDownloads();
        QTRY_VERIFY(!fixture.parakeetStore().isPrewarming());
    }

    // Even where skip lands on the model step, it does not look at the files.
    void skipNeverRefreshes()
    {
        Fixture fixture;
        // The first five steps end with the model step at index 4, so skip() lands on it instead
        // of on "done".
        const auto controller = fixture.controller(OnboardingStep::fullFlow().mid(0, 5));
        QCOMPARE(fixture.parakeetStore().status(), ModelReadinessStatus::notDownloaded());
        // The files are there but the store has not looked, so a refresh during skip() would turn
        // the status to ready.
        fixture.parakeet->setModelsPresent(true);
        controller->skip();
        QCOMPARE(currentId(*controller), QStringLiteral("parakeet"));
        QCOMPARE(fixture.parakeetStore().status(), ModelReadinessStatus::notDownloaded());
    }
};

QTEST_GUILESS_MAIN(TestOnboardingController)
#include "TestOnboardingController.moc"
