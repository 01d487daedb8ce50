// The onboarding window's content over its real controller in a shown window, driven by clicks:
// the permission gate of the primary button, skip and back, a pane made anew at every visit,
// texts following a language chosen in the picker, and a pane that goes while its request runs.

#include "OnboardingServicesFixture.h"
#include "QuickItems.h"
#include "QuickScene.h"

#include "app/OnboardingController.h"
#include "hotkey/CountingBeeper.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "hotkey/ShortcutTitles.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

// The view gets everything from context properties, which is why makeScene() has to run before
// this source is loaded.
const QByteArray rootView = "import QtQuick\nimport Vexlo\nOnboardingRootView { }\n";

} // namespace

// The services, shortcuts and titles last for the whole run, while the controller and the scene
// are new for every test. Members are declared in the order they depend on each other, so
// destruction in reverse takes the scene first, then the controller and then what both were using.
class TestOnboardingWindow : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests, so whatever one of them changes here has to be put back by init().
    std::unique_ptr<OnboardingServicesFixture> m_services;
    // The shortcut step's and the try-it step's objects of the view environment.
    XcbShortcutGrabber m_grabber;
    // Created in initTestCase(), because it needs the settings of the services, which do not exist
    // before that.
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
    KeyEquivalentRegistry m_keyEquivalents;
    CountingBeeper m_beeper;
    std::unique_ptr<ShortcutTitles> m_titles;
    std::unique_ptr<OnboardingController> m_controller;
    std::unique_ptr<QuickScene> m_scene;
    // Counts the calls of the completion callback that show() gives the controller.
    int m_completions = 0;

    // A scene with the view environment of an onboarding window over m_controller.
    void makeScene()
    {
        // Replaces any earlier scene, so items and context always start empty.
        m_scene = std::make_unique<QuickScene>();
        // The names are the ones the QML looks up. The objects stay owned by this class and have
        // to outlive the scene.
        const QList<std::pair<QString, QObject *>> environment{
                {QStringLiteral("controller"), m_controller.get()},
                {QStringLiteral("globalShortcuts"), m_shortcuts.get()},
                {QStringLiteral("keyEquivalentRegistry"), &m_keyEquivalents},
                {QStringLiteral("systemBeeper"), &m_beeper},
                {QStringLiteral("shortcutTitles"), m_titles.get()}};
        for (const auto &[name, object] : environment)
            m_scene->setContextProperty(name, QVariant::fromValue(object));
    }

    // The root view over a new controller at the first step, in an active window of its own.
    bool show()
    {
        // The assignment destroys the previous controller, so no scene may still be bound to it.
        // cleanup() sees to that between tests.
        m_controller = std::make_unique<OnboardingController>(
                OnboardingStep::fullFlow(), m_services->services(), [this] { ++m_completions; });
        makeScene();
        if (!m_scene->load(rootView)) {
            // The caller only learns that show() failed, so the QML error is printed here.
            qWarning("%s", qPrintable(m_scene->errorString()));
            return false;
        }
        if (!m_scene->place(true))
            return false;
        m_scene->window()->requestActivate();
        return QTest::qWaitForWindowActive(m_scene->window());
    }

    QQuickItem *item(const QString &objectName) const
    {
        // The search starts at the window and not at the root view, so it also reaches items in
        // the overlay, such as the entries of the language menu.
        return QuickItems::find(m_scene->window(), objectName);
    }

    QString text(const QString &objectName) const
    {
        QQuickItem *found = item(objectName);
        return found ? found->property("text").toString()
                     : QStringLiteral("<missing %1>").arg(objectName);
    }

    // One page of content left: the transition has ended and the step before is gone.
    bool settled() const
    {
        // During a transition the old and the new page exist side by side. An item name used on
        // both would then be ambiguous, and a click could hit the page that is leaving. The stack
        // is looked up again at each poll, and a missing one counts as not settled.
        return QTest::qWaitFor([this] {
            QQuickItem *stack = item(QStringLiteral("stepContent"));
            return stack && !stack->property("busy").toBool()
                    && QuickItems::findAll(m_scene->window(), QStringLiteral("stepPage")).size()
                    == 1;
        });
    }

    // Clicks the item once the frame after the last change has laid it out.
    bool click(const QString &objectName)
    {
        // The spy is in place before the frame is requested, so the frame cannot slip by unseen.
        // update() is needed because an unchanged window would draw nothing, and wait() would run
        // into its timeout.
        QSignalSpy frames(m_scene->window(), &QQuickWindow::frameSwapped);
        m_scene->window()->update();
        if (!frames.wait())
            return false;
        // Also serves clicks that change no step, such as opening a menu: settled() is then
        // satisfied without a transition.
        return QuickItems::click(m_scene->window(), objectName) && settled();
    }

    // Stricter than isEnabled(): a button that keeps its place with zero opacity does not count as
    // enabled, nor does a missing one.
    bool enabled(const QString &objectName) const
    {
        QQuickItem *found = item(objectName);
        return found && found->isVisible() && found->isEnabled() && found->opacity() > 0;
    }

    // The controller moved to that step through its own moves.
    bool goTo(int index)
    {
        // skip() jumps to the last step and back() then walks down one at a time: goTo(3) goes to
        // 12 and takes nine steps back. This way no permission gate stands in between. The index
        // has to lie between 0 and 12.
        m_controller->skip();
        while (m_controller->index() > index)
            m_controller->back();
        return settled();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The desktop prefers English; the shared localisation is made after this.
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", "C.UTF-8");
        qputenv("LANGUAGE", "en");
        // The order matters: the shortcuts need the services' settings, and the titles need the
        // shortcuts, which are declared first.
        m_services = std::make_unique<OnboardingServicesFixture>();
        m_shortcuts = std::make_unique<GlobalShortcuts>(m_services->settings, m_grabber);
        DictationShortcuts::declareAll(*m_shortcuts);
        m_titles = std::make_unique<ShortcutTitles>(*m_shortcuts);
    }

    void init()
    {
        LocalizationManager::shared().setLanguage(AppLanguage::de);
        // Both permissions start as granted, so the gates are open unless a test takes one back.
        // The model notices only through refreshAll().
        m_services->microphone = PermissionStatus::granted;
        m_services->accessibility = PermissionStatus::granted;
        m_services->permissions->refreshAll();
        m_completions = 0;
        QVERIFY(show());
    }

    void cleanup()
    {
        // The scene goes first, because its bindings read the controller.
        m_scene.reset();
        m_controller.reset();
    }

    void firstAndLastStep()
    {
        // The counter starts at one and has two digits: index 0 reads "01", and index 12, the
        // last, reads "13".
        QCOMPARE(text("counterPosition"), QStringLiteral("01"));
        QCOMPARE(text("counterCount"), QStringLiteral("/ 13"));
        QVERIFY(!item("skipButton"));
        QVERIFY(item("heroPane"));
        QCOMPARE(text("primaryButton"), L("onboarding.welcome.cta"));
        QVERIFY(item("primaryButton")->width() >= 96 + 2 * 18);
        // The back button keeps its place but is not there for the eye, the pointer or a reader.
        QQuickItem *back = item("backButton");
        QCOMPARE(back->opacity(), 0.0);
        QVERIFY(!back->isEnabled());
        // The item is clicked directly and the result is ignored; what counts is that the index
        // stays at 0.
        QuickItems::click(m_scene->window(), back);
        QTest::qWait(50);
        QCOMPARE(m_controller->index(), 0);

        QVERIFY(click("primaryButton"));
        QCOMPARE(text("counterPosition"), QStringLiteral("02"));
        QVERIFY(enabled("backButton") && enabled("skipButton"));
        QVERIFY(click("skipButton"));
        QCOMPARE(text("counterPosition"), QStringLiteral("13"));
        QVERIFY(!item("skipButton"));
        QVERIFY(item("doneChip"));
        QCOMPARE(text("primaryButton"), L("onboarding.done.cta"));
        QVERIFY(item("primaryButton")->width() >= 132 + 2 * 18);
        QVERIFY(enabled("backButton"));
        QVERIFY(click("primaryButton"));
        // On the last step the primary button reports completion once and does not move past the
        // end, so the index stays 12.
        QCOMPARE(m_completions, 1);
        QCOMPARE(m_controller->index(), 12);
    }

    void microphoneGateFollowsThePermission()
    {
        m_services->microphone = PermissionStatus::unknown;
        // Done while the first step is still showing, so the microphone step is already closed
        // when it appears.
        m_services->permissions->refreshAll();
        QVERIFY(click("primaryButton"));
        QCOMPARE(m_controller->step().id(), QStringLiteral("mic"));
        QVERIFY(item("micChip"));
        // The gate closes only the primary button; skip and back remain as ways out of the step.
        QVERIFY(!item("primaryButton")->isEnabled());
        QVERIFY(enabled("skipButton") && enabled("backButton"));
        QuickItems::click(m_scene->window(), item("primaryButton"));
        QTest::qWait(50);
        QCOMPARE(m_controller->index(), 1);

        // Granted in the system's settings, seen at the next activation.
        m_services->microphone = PermissionStatus::granted;
        m_services->permissions->refreshAll();
        // The gate opens on the step already shown, without leaving it and coming back.
        QVERIFY(item("primaryButton")->isEnabled());
        QVERIFY(click("primaryButton"));
        QCOMPARE(text("counterPosition"), QStringLiteral("03"));
    }

    void skipBackAndAFreshTryItPane()
    {
        QVERIFY(goTo(3));
        QCOMPARE(m_controller->step().id(), QStringLiteral("hotkey"));
        QVERIFY(click("skipButton"));
        QCOMPARE(text("counterPosition"), QStringLiteral("13"));
        // Back goes to the step before the last one and not to the step where skip was pressed.
        QVERIFY(click("backButton"));
        QCOMPARE(text("counterPosition"), QStringLiteral("12"));

        // Something typed into the try-it field is gone once the step is shown again.
        QQuickItem *field = item("tryText");
        QVERIFY(field);
        // The focus may reach the field a little after the transition has ended.
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char key : {'H', 'a', 'l', 'l', 'o'})
            QTest::keyClick(m_scene->window(), key);
        QCOMPARE(field->property("text").toString(), QStringLiteral("Hallo"));
        QVERIFY(click("primaryButton"));
        QCOMPARE(m_controller->step().id(), QStringLiteral("done"));
        QVERIFY(click("backButton"));
        // The old pointer is only compared and never read, because its pane went away with the
        // step.
        QVERIFY(item("tryText") && item("tryText") != field);
        QCOMPARE(text("tryText"), QString());
    }

    // Each row gives a step's index and the object name of its caption, since the welcome step
    // names that item differently from the others.
    void languageFromThePicker_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("eyebrow");
        QTest::newRow("welcome") << 0 << "heroEyebrow";
        QTest::newRow("feature") << 5 << "textBlockEyebrow";
        QTest::newRow("ai") << 10 << "textBlockEyebrow";
    }

    void languageFromThePicker()
    {
        QFETCH(int, index);
        QFETCH(QString, eyebrow);
        if (index > 0)
            QVERIFY(goTo(index));
        // The step supplies text keys and not finished texts, so one copy serves both languages.
        const OnboardingStep step = m_controller->step();
        // The items are looked up at every call, so the same lambda reads the texts before and
        // after the switch.
        const auto texts = [&] {
            QQuickItem *caption = QuickItems::find(m_scene->window(), eyebrow);
            return QStringList{
                    text("primaryButton"),
                    caption ? caption->property("text").toString() : QString(),
                    item("railLabel") ? text("railLabel") : QString(),
                    text("railBadgeText"),
            };
        };
        // L() answers in the language of the moment, so this has to be called again after the
        // switch. A step without a button text of its own falls back to the general "next" text.
        const auto expected = [&] {
            return QStringList{L(step.ctaKey().value_or(QStringLiteral("onboarding.nav.next"))),
                               L(step.eyebrowKey()), L("onboarding.phase.welcome.label"),
                               L("onboarding.beta")};
        };
        const QStringList german = texts();
        QCOMPARE(german, expected());

        QVERIFY(click("languagePicker"));
        QVERIFY(click("languageEntry_fr"));
        QCOMPARE(LocalizationManager::shared().language(), AppLanguage::fr);
        QCOMPARE(text("languagePickerText"), QStringLiteral("Français"));
        QCOMPARE(texts(), expected());
        // A match with expected() alone would also pass if a key gave the same text in both
        // languages. Here each of the texts must differ from its German one.
        for (int position = 0; position < german.size(); ++position)
            QVERIFY2(texts().at(position) != german.at(position), qPrintable(german.at(position)));
    }

    void paneLeftWhileItsRequestRuns()
    {
        // The system answers the microphone request only after a while.
        bool answered = false;
        PermissionSystemAdapter adapter;
        // The functions refer to locals of this test, so nothing may use the adapter once the test
        // has returned.
        adapter.microphoneStatus = [&] {
            return answered ? PermissionStatus::granted : PermissionStatus::unknown;
        };
        adapter.requestMicrophone = [&]() -> QCoro::Task<bool> {
            // Keeps the request open long enough for the back button to be clicked in the
            // meantime.
            co_await QCoro::sleepFor(std::chrono::milliseconds(400));
            // Set before the answer is returned, so a status read after it already finds granted.
            answered = true;
            co_return true;
        };
        adapter.accessibilityStatus = [] { return PermissionStatus::granted; };
        adapter.requestAccessibility = [] { return true; };
        adapter.openSettings = [](PermissionKind) {};
        PermissionAcquisition permissions(adapter);
        // Only the permissions are replaced; the speech runtime and the recording controller still
        // come from the shared services.
        OnboardingController::Services services = m_services->services();
        // The scene made by init() is bound to the controller that the next assignment destroys,
        // so it has to go first.
        m_scene.reset();
        m_controller = std::make_unique<OnboardingController>(
                OnboardingStep::fullFlow(),
                OnboardingController::Services{permissions, services.speechRuntime,
                                               services.recordingController},
                [] {});
        makeScene();
        QVERIFY(m_scene->load(rootView));
        QVERIFY(m_scene->place(true));
        m_scene->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_scene->window()));

        QVERIFY(click("primaryButton"));
        QVERIFY(click("micAllow"));
        QVERIFY(click("backButton"));
        // The pane that started the request no longer exists at this point.
        QVERIFY(!item("micChip"));
        // The model carries the request to its end without the pane, and the status changes
        // without a call of refreshAll().
        QTRY_COMPARE(permissions.microphoneStatus(), PermissionStatus::granted);
        // Back on the step, a new pane shows the answer; the gate is open.
        QVERIFY(click("primaryButton"));
        QCOMPARE(text("micChipText"), L("onboarding.mic.chip.active"));
        QVERIFY(item("primaryButton")->isEnabled());
        // Torn down here and not left to cleanup(), which runs only after this test's permission
        // model and adapter are destroyed.
        m_scene.reset();
        m_controller.reset();
    }
};

QTEST_MAIN(TestOnboardingWindow)
#include "TestOnboardingWindow.moc"
