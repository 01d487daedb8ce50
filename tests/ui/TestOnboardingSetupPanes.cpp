// The panes of the onboarding's set-up steps in a real window, driven by clicks and keys: the
// permission panes over a permission model with fixed answers, the shortcut pane over the
// session's real global shortcuts, the local-model pane over a real Parakeet store, the try-it
// pane over a stepping recording state, and the language picker over the shared localisation.

#include "OnboardingServicesFixture.h"
#include "QuickItems.h"
#include "QuickScene.h"

#include "hotkey/CountingBeeper.h"
#include "hotkey/DictationShortcuts.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "hotkey/ShortcutTitles.h"
#include "models/RecordingState.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/theme/Quib.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// A recording state the test steps through, as the recording controller publishes it.
class SteppedRecordingState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(RecordingState state READ state NOTIFY stateChanged)
public:
    RecordingState state() const { return m_state; }
    void set(const RecordingState &state)
    {
        // The value is stored before the signal goes out, because the bindings on `state` read it
        // back through state() while the signal is being emitted. In the other order a pane would
        // keep showing the previous state. The update is direct, so a test can compare texts as
        // soon as set() returns.
        m_state = state;
        Q_EMIT stateChanged();
    }
Q_SIGNALS:
    void stateChanged();

private:
    RecordingState m_state;
};

namespace {

// What the fixed system answers and what was asked of it.
struct AnsweringSystem
{
    // The defaults describe a system that has not been asked for the microphone yet and refuses
    // whatever is requested. A test overwrites the fields before or between its steps; the
    // adapter's functions read them at every call, so a new value counts from the next call on.
    PermissionStatus microphone = PermissionStatus::unknown;
    bool microphoneAnswer = false;
    PermissionStatus accessibility = PermissionStatus::denied;
    bool accessibilityAnswer = false;
    int microphoneRequests = 0;
    int accessibilityRequests = 0;
    // Holds one entry for each opening, in order and with repeats, so its size also tells how
    // often the settings were opened.
    QList<PermissionKind> opened;

    // The functions capture `this`, so this object has to stay where it is and outlive every
    // adapter made from it. The tests therefore declare it before the PermissionAcquisition that
    // receives the adapter.
    PermissionSystemAdapter adapter()
    {
        PermissionSystemAdapter adapter;
        adapter.microphoneStatus = [this] { return microphone; };
        // The coroutine never suspends: the count and the new status are both in place before its
        // answer is handed over.
        adapter.requestMicrophone = [this]() -> QCoro::Task<bool> {
            ++microphoneRequests;
            // The status changes with the answer. A refusal turns unknown into denied, and that
            // stored status is what a later click or refreshAll() finds.
            microphone = microphoneAnswer ? PermissionStatus::granted : PermissionStatus::denied;
            co_return microphoneAnswer;
        };
        adapter.accessibilityStatus = [this] { return accessibility; };
        adapter.requestAccessibility = [this] {
            ++accessibilityRequests;
            // A refusal leaves the status as it was, while a yes turns it into granted. Setting
            // `accessibility` by hand afterwards plays a change made outside the application.
            if (accessibilityAnswer)
                accessibility = PermissionStatus::granted;
            return accessibilityAnswer;
        };
        // Only notes which page was wanted; no settings window opens during the run.
        adapter.openSettings = [this](PermissionKind kind) { opened.append(kind); };
        return adapter;
    }
};

// The conversion to QObject * happens at the call, so the variant holds that type whatever class
// the caller passes, and QML reaches the properties through the meta-object. The variant does not
// own the object.
QVariant objectValue(QObject *object)
{
    return QVariant::fromValue(object);
}

// A missing item gives a marker such as "<missing micChipText>" instead of a null access, so the
// failed comparison names the item that was not there. The lookup is repeated at every call
// because the panes create and remove items as their state changes.
QString textOf(QuickScene &scene, const QString &objectName)
{
    QQuickItem *item = scene.find(objectName);
    return item ? item->property("text").toString()
                : QStringLiteral("<missing %1>").arg(objectName);
}

// False for a hidden item and for one that does not exist. Where a test needs to know that an item
// is really gone, it checks the result of find() instead. isVisible() also takes hidden parents
// into account.
bool shown(QuickScene &scene, const QString &objectName)
{
    QQuickItem *item = scene.find(objectName);
    return item && item->isVisible();
}

// The shown pane of that type, over `testController` unless `overController` is false, in an
// active window of its own on the display.
QQuickItem *showPane(QuickScene &scene, const char *type, bool overController = true)
{
    // The type name is pasted into the QML source: "MicPermissionArt" becomes `MicPermissionArt {
    // objectName: "pane"; anchors.centerIn: parent; controller: testController }`. The bindings
    // run during the load, so context properties have to be set before this function is called.
    QQuickItem *root = scene.load(
            QByteArray("import QtQuick\nimport Vexlo\nRectangle {\n"
                       "    width: 500; height: 420; color: Quib.surfaceBackground\n    ")
            + type + " { objectName: \"pane\"; anchors.centerIn: parent"
            + (overController ? "; controller: testController }\n}\n" : " }\n}\n"));
    if (!root || !scene.place(true))
        return nullptr;
    // Key events and active focus need an active window: the shortcut recorder and the try-it
    // field would not react to the simulated keys without it.
    scene.window()->requestActivate();
    if (!QTest::qWaitForWindowActive(scene.window()))
        return nullptr;
    // Found through the object name given in the source above, since the loaded root is only the
    // rectangle around the pane.
    return scene.find(QStringLiteral("pane"));
}

} // namespace

// Each test builds its own models on the stack and declares its QuickScene after them. Locals are
// destroyed in reverse order, so the QML items go before the objects their bindings read.
class TestOnboardingSetupPanes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Sets German before every test, because the language is shared by the whole process and the
    // picker test changes it. Expected texts that come from L() are then looked up in the same
    // language the panes use.
    void init() { LocalizationManager::shared().setLanguage(AppLanguage::de); }

    void allowAsksAgainAtEveryClick();
    void accessibilityRowFollowsTheStatus();
    void recordedShortcutShowsAtOnce();
    void parakeetPaneFollowsTheStore();
    void failedWarmUpOffersARetry();
    void tryItFollowsTheRecordingState();
    void languagePickerSwitchesTheApplication();
};

void TestOnboardingSetupPanes::initTestCase()
{
    // The desktop prefers English; the shared localisation is made after this.
    qunsetenv("LC_ALL");
    // LC_ALL and LC_MESSAGES take precedence over LANG, so a value inherited from the shell would
    // decide the language. With both gone and LANG naming no language, LANGUAGE is left to say
    // English, which the picker test expects for the system choice.
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
    qputenv("LANGUAGE", "en");
}

void TestOnboardingSetupPanes::allowAsksAgainAtEveryClick()
{
    // Left at its defaults: the status is unknown and the request will be refused. The test then
    // walks through unknown, denied and granted.
    AnsweringSystem system;
    PermissionAcquisition permissions(system.adapter());
    QuickScene scene;
    // A plain map takes the controller's place. QML reads `testController.permissions` from it as
    // it would read a property, so only the entry this pane uses has to exist.
    scene.setContextProperty(
            QStringLiteral("testController"),
            QVariantMap{{QStringLiteral("permissions"), objectValue(&permissions)}});
    QVERIFY2(showPane(scene, "MicPermissionArt"), qPrintable(scene.errorString()));
    QCOMPARE(textOf(scene, QStringLiteral("micChipText")), L("onboarding.mic.chip.idle"));

    // The drawn deny button does nothing.
    QuickItems::click(scene.window(), QStringLiteral("micDeny"));
    // Gives a request that was queued by the click time to arrive, so that the zero below means
    // something.
    QTest::qWait(50);
    QCOMPARE(system.microphoneRequests, 0);
    QVERIFY(system.opened.isEmpty());

    // Refused: the chip says so, and every further click opens the settings page again.
    QVERIFY(QuickItems::click(scene.window(), QStringLiteral("micAllow")));
    // Waits, because the settings page is opened only after the answer of the asynchronous request
    // has come back.
    QTRY_COMPARE(system.opened.size(), 1);
    // One click did both: the unknown status led to a request, and its refusal led on to the
    // settings page.
    QCOMPARE(system.microphoneRequests, 1);
    QCOMPARE(textOf(scene, QStringLiteral("micChipText")), L("onboarding.mic.chip.denied"));
    QuickItems::click(scene.window(), QStringLiteral("micAllow"));
    QuickItems::click(scene.window(), QStringLiteral("micAllow"));
    // One opening from the first click and two from the clicks above make three.
    QTRY_COMPARE(system.opened.size(), 3);
    QCOMPARE(system.opened, QList<PermissionKind>(3, PermissionKind::microphone));
    // Still one: once the status is denied, a click goes straight to the settings page and the
    // system is not asked again.
    QCOMPARE(system.microphoneRequests, 1);

    // Granted in the settings, seen at the next activation: the chip turns green.
    system.microphone = PermissionStatus::granted;
    // Changing the field tells the model nothing; refreshAll() makes it read the adapter again.
    // The chip follows within the call, so the comparisons need no waiting.
    permissions.refreshAll();
    QCOMPARE(textOf(scene, QStringLiteral("micChipText")), L("onboarding.mic.chip.active"));
    QCOMPARE(scene.find(QStringLiteral("micChip"))->property("kind").toString(),
             QStringLiteral("ok"));
}

void TestOnboardingSetupPanes::accessibilityRowFollowsTheStatus()
{
    AnsweringSystem system;
    // The status starts as denied, and the request will be granted.
    system.accessibilityAnswer = true;
    PermissionAcquisition permissions(system.adapter());
    QuickScene scene;
    scene.setContextProperty(
            QStringLiteral("testController"),
            QVariantMap{{QStringLiteral("permissions"), objectValue(&permissions)}});
    QVERIFY2(showPane(scene, "A11yPermissionArt"), qPrintable(scene.errorString()));
    // Both items are fetched once and read to the end of the test, across granting and revoking.
    QQuickItem *row = scene.find(QStringLiteral("a11yRow"));
    QQuickItem *toggle = scene.find(QStringLiteral("a11yToggle"));
    // Showing the pane asks for nothing: the request switches a setting of the whole session.
    QTest::qWait(50);
    QCOMPARE(system.accessibilityRequests, 0);
    QVERIFY(row->isEnabled());
    QVERIFY(!toggle->property("on").toBool());

    QVERIFY(QuickItems::click(scene.window(), QStringLiteral("a11yRow")));
    QCOMPARE(system.accessibilityRequests, 1);
    QVERIFY(toggle->property("on").toBool());
    // With the permission granted there is nothing left to ask, so the row takes no clicks. The
    // next click has to leave the count at one.
    QVERIFY(!row->isEnabled());
    QuickItems::click(scene.window(), QStringLiteral("a11yRow"));
    QCOMPARE(system.accessibilityRequests, 1);

    // Revoked in the settings, then the application becomes active again.
    system.accessibility = PermissionStatus::denied;
    // The row follows the status in both directions: denied again, it switches off and can be
    // clicked once more.
    permissions.refreshAll();
    QVERIFY(!toggle->property("on").toBool());
    QVERIFY(row->isEnabled());
    system.accessibilityAnswer = false;
    QuickItems::click(scene.window(), QStringLiteral("a11yRow"));
    // Unlike the microphone, a denied accessibility status does not stop the request: the click
    // asks again and the count goes from one to two.
    QCOMPARE(system.accessibilityRequests, 2);
    // Only the refused request opened the settings. The granted one before it left no entry, so
    // the list holds exactly one.
    QCOMPARE(system.opened, QList<PermissionKind>{PermissionKind::accessibility});
}

void TestOnboardingSetupPanes::recordedShortcutShowsAtOnce()
{
    // Keeps the settings file in a directory that is removed with this object. It is declared
    // first so that it outlasts the store that uses the file.
    QTemporaryDir directory;
    SettingsStore settings(directory.filePath(QStringLiteral("s.json")));
    XcbShortcutGrabber grabber;
    GlobalShortcuts shortcuts(settings, grabber);
    // The shortcuts are declared before the titles and the pane are made. The settings file is
    // new, so the pane starts with the declared default and not a stored choice.
    DictationShortcuts::declareAll(shortcuts);
    KeyEquivalentRegistry keyEquivalents;
    CountingBeeper beeper;
    ShortcutTitles titles(shortcuts);
    QuickScene scene;
    // This pane takes no controller; it finds its four objects in the context under these names.
    // That is why showPane() is called with false.
    scene.setContextProperty(QStringLiteral("globalShortcuts"), objectValue(&shortcuts));
    scene.setContextProperty(QStringLiteral("keyEquivalentRegistry"), objectValue(&keyEquivalents));
    scene.setContextProperty(QStringLiteral("systemBeeper"), objectValue(&beeper));
    scene.setContextProperty(QStringLiteral("shortcutTitles"), objectValue(&titles));
    QVERIFY2(showPane(scene, "HotkeyArt", false), qPrintable(scene.errorString()));
    // Collects the key caps anew at every call, because their number changes with the shortcut:
    // two for the default, three for the recorded one.
    const auto caps = [&scene] {
        QStringList texts;
        for (QQuickItem *cap : scene.findAll(QStringLiteral("keycap")))
            texts.append(cap->property("text").toString());
        return texts;
    };
    // The space bar carries its German name, since init() has chosen German.
    QCOMPARE(caps(), (QStringList{"Alt", "Leertaste"}));

    QVERIFY(QuickItems::click(scene.window(), QStringLiteral("hotkeyRecorder")));
    // The recorder has to be listening before the keys are sent; a key pressed earlier would not
    // be recorded.
    QTRY_VERIFY(scene.find(QStringLiteral("hotkeyRecorder"))->property("recording").toBool());
    // The modifiers appear as caps of their own in front of the key, so this press gives "Ctrl",
    // "Alt", "J".
    QTest::keyClick(scene.window(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QTRY_COMPARE(caps(), (QStringList{"Ctrl", "Alt", "J"}));
    // A combination that is accepted makes no beep.
    QCOMPARE(beeper.count(), 0);
}

void TestOnboardingSetupPanes::parakeetPaneFollowsTheStore()
{
    OnboardingServicesFixture services;
    // Holds the download open until releaseDownloads(), so the look of a running warm-up can be
    // checked without racing against its end.
    services.parakeet->holdDownloads();
    QuickScene scene;
    scene.setContextProperty(QStringLiteral("testController"),
                             QVariantMap{{QStringLiteral("speechRuntime"),
                                          objectValue(services.speechRuntime.get())}});
    // The pane itself is kept, because its startDownload function is called by name further down.
    QQuickItem *pane = showPane(scene, "ParakeetArt");
    QVERIFY2(pane, qPrintable(scene.errorString()));
    QCOMPARE(textOf(scene, QStringLiteral("badgeChipText")),
             L("onboarding.parakeet.badge.notloaded"));
    QVERIFY(!shown(scene, QStringLiteral("progressBar")));
    QCOMPARE(textOf(scene, QStringLiteral("detailText")), L("parakeet.detail.notloaded"));

    // Three quick presses: the first starts the warm-up, the others find it running.
    QVERIFY(QuickItems::click(scene.window(), QStringLiteral("loadButton")));
    // These two presses call the pane's function directly: the button disappears once the warm-up
    // runs, so a click might find nothing to hit.
    QMetaObject::invokeMethod(pane, "startDownload");
    QMetaObject::invokeMethod(pane, "startDownload");
    // The warm-up reaches the store with a delay, hence the waiting. Three presses have to add up
    // to one download.
    QTRY_COMPARE(services.parakeet->counts().downloads, 1);
    QVERIFY(shown(scene, QStringLiteral("badgeSpinner")));
    QVERIFY(shown(scene, QStringLiteral("progressBar")));
    // The button is gone and not merely hidden, so find() returns null.
    QVERIFY(!scene.find(QStringLiteral("loadButton")));
    QCOMPARE(textOf(scene, QStringLiteral("detailText")), L("parakeet.detail.downloading"));

    services.parakeet->releaseDownloads();
    QTRY_COMPARE(textOf(scene, QStringLiteral("badgeChipText")),
                 L("onboarding.parakeet.badge.ready"));
    // Counted again after the end: the two extra presses were not kept back to start a second
    // download now.
    QCOMPARE(services.parakeet->counts().downloads, 1);
    QVERIFY(!shown(scene, QStringLiteral("progressBar")));
    QVERIFY(!scene.find(QStringLiteral("loadButton")));
    QVERIFY(!scene.find(QStringLiteral("retryButton")));
    // The colour is compared as a QColor with the theme's own value, so a change to the theme does
    // not break the test.
    QCOMPARE(scene.find(QStringLiteral("modelCardOutline"))->property("color").value<QColor>(),
             Quib::brandMuted());
}

void TestOnboardingSetupPanes::failedWarmUpOffersARetry()
{
    OnboardingServicesFixture services;
    // Set before the click, since the first download is the one that has to fail.
    services.parakeet->setDownloadFailure(QStringLiteral("Netz weg"));
    QuickScene scene;
    scene.setContextProperty(QStringLiteral("testController"),
                             QVariantMap{{QStringLiteral("speechRuntime"),
                                          objectValue(services.speechRuntime.get())}});
    QVERIFY2(showPane(scene, "ParakeetArt"), qPrintable(scene.errorString()));

    QVERIFY(QuickItems::click(scene.window(), QStringLiteral("loadButton")));
    QTRY_VERIFY(scene.find(QStringLiteral("retryButton")));
    QCOMPARE(textOf(scene, QStringLiteral("badgeChipText")), L("onboarding.parakeet.badge.error"));
    // The reason only has to be part of the text, which leaves the wording around it free.
    QVERIFY(textOf(scene, QStringLiteral("detailText")).contains(QStringLiteral("Netz weg")));

    // The retry starts a new warm-up at once; its button goes.
    services.parakeet->setDownloadFailure(QString());
    // The second download is held so that its running state can be observed before it succeeds.
    services.parakeet->holdDownloads();
    QTest::qWait(50); // the new button is laid out
    QVERIFY(QuickItems::click(scene.window(), QStringLiteral("retryButton")));
    // The count includes failed attempts: the first download and the retry make two.
    QTRY_COMPARE(services.parakeet->counts().downloads, 2);
    QVERIFY(!scene.find(QStringLiteral("retryButton")));
    QVERIFY(shown(scene, QStringLiteral("badgeSpinner")));
    services.parakeet->releaseDownloads();
    QTRY_COMPARE(textOf(scene, QStringLiteral("badgeChipText")),
                 L("onboarding.parakeet.badge.ready"));
}

void TestOnboardingSetupPanes::tryItFollowsTheRecordingState()
{
    SteppedRecordingState recording;
    QuickScene scene;
    scene.setContextProperty(
            QStringLiteral("testController"),
            QVariantMap{{QStringLiteral("recordingController"), objectValue(&recording)}});
    QVERIFY2(showPane(scene, "TryItArt"), qPrintable(scene.errorString()));
    // The same field is used throughout, so its text can be followed across the changes of state.
    QQuickItem *field = scene.find(QStringLiteral("tryText"));
    // The focus is in the field without a click.
    QVERIFY(field->hasActiveFocus());

    // What the pane has to show in one state. `active` stands for three items at once: glow and
    // border are shown and the hairline is hidden, or the other way round.
    struct Look
    {
        QString placeholder;
        bool active;
        QString chip;
    };
    // A failed QCOMPARE returns from the lambda only. The failure is recorded, and the test goes
    // on with its next step.
    const auto check = [&](const Look &look) {
        QCOMPARE(textOf(scene, QStringLiteral("tryPlaceholder")), look.placeholder);
        QCOMPARE(shown(scene, QStringLiteral("tryGlow")), look.active);
        QCOMPARE(shown(scene, QStringLiteral("tryBorder")), look.active);
        QCOMPARE(shown(scene, QStringLiteral("tryHairline")), !look.active);
        QCOMPARE(textOf(scene, QStringLiteral("stateChipText")), look.chip);
    };
    const QString idle = L("onboarding.tryit.placeholder");
    check({idle, false, L("onboarding.tryit.chip.ready")});
    recording.set(RecordingState::recording(QDateTime::currentDateTime()));
    // While recording, placeholder and chip share one text; while transcribing, each has its own.
    check({L("onboarding.tryit.listening"), true, L("onboarding.tryit.listening")});
    recording.set(RecordingState::transcribing());
    check({L("onboarding.tryit.soon"), true, L("onboarding.tryit.writing")});
    recording.set(RecordingState::idle());
    // With nothing typed, the pane returns to exactly the look it started with.
    check({idle, false, L("onboarding.tryit.chip.ready")});

    // Typed text makes the idle chip the inserted one, and survives a failed dictation.
    QTest::keyClick(scene.window(), Qt::Key_A);
    QTest::keyClick(scene.window(), Qt::Key_B);
    QCOMPARE(field->property("text").toString(), QStringLiteral("ab"));
    QVERIFY(!shown(scene, QStringLiteral("tryPlaceholder")));
    // The idle chip depends on the state and the field together: idle with "ab" reads as inserted,
    // idle with an empty field as ready.
    QCOMPARE(textOf(scene, QStringLiteral("stateChipText")), L("onboarding.tryit.chip.inserted"));
    recording.set(RecordingState::error(QStringLiteral("Kein Mikrofon")));
    // An error takes precedence over the typed text, and its message is shown word for word.
    QCOMPARE(textOf(scene, QStringLiteral("stateChipText")), QStringLiteral("Kein Mikrofon"));
    QVERIFY(!shown(scene, QStringLiteral("tryGlow")));
    QCOMPARE(field->property("text").toString(), QStringLiteral("ab"));
    // Leaves the error first; the two backspaces then remove the two letters, and the chip falls
    // back to ready.
    recording.set(RecordingState::idle());
    QTest::keyClick(scene.window(), Qt::Key_Backspace);
    QTest::keyClick(scene.window(), Qt::Key_Backspace);
    QCOMPARE(textOf(scene, QStringLiteral("stateChipText")), L("onboarding.tryit.chip.ready"));
}

void TestOnboardingSetupPanes::languagePickerSwitchesTheApplication()
{
    // The shared store, because that is where the picker's choice is expected to arrive.
    SettingsStore &settings = SettingsStore::standard();
    // Replaces the German set by init(), so the picker starts on the system choice and the English
    // of the environment.
    LocalizationManager::shared().setLanguage(AppLanguage::system);
    QuickScene scene;
    // The sample text stands outside the picker and is bound to Loc.L, which shows whether a
    // choice reaches the rest of the interface.
    QQuickItem *root = scene.load(R"(
import QtQuick
import Vexlo
Rectangle {
    width: 300; height: 360; color: Quib.surfaceBackground
    OnboardingLanguagePicker { x: 10; y: 10 }
    QuibText { objectName: "sample"; y: 330; text: Loc.L("onboarding.tryit.orhold") }
}
)");
    QVERIFY2(root, qPrintable(scene.errorString()));
    QVERIFY(scene.place(true));
    QCOMPARE(textOf(scene, QStringLiteral("languagePickerText")), QStringLiteral("English"));
    QCOMPARE(textOf(scene, QStringLiteral("sample")), QStringLiteral("or press"));

    // Opens the menu, picks an entry and waits for the menu to close, so that each call starts and
    // ends with it closed. The language is the suffix of the entry's name: "fr" clicks
    // languageEntry_fr.
    const auto choose = [&](const QString &language) {
        QuickItems::click(scene.window(), QStringLiteral("languagePicker"));
        QTRY_VERIFY(scene.find(QStringLiteral("languagePicker"))->property("menuOpen").toBool());
        QTest::qWait(50); // the menu is laid out
        QuickItems::click(scene.window(), "languageEntry_" + language);
        QTRY_VERIFY(!scene.find(QStringLiteral("languagePicker"))->property("menuOpen").toBool());
    };
    choose(QStringLiteral("fr"));
    QCOMPARE(settings.storedValue(QStringLiteral("app_language")).toString(), QStringLiteral("fr"));
    QCOMPARE(textOf(scene, QStringLiteral("languagePickerText")), QStringLiteral("Français"));
    QCOMPARE(textOf(scene, QStringLiteral("sample")), QStringLiteral("ou appuie sur"));
    // Open again: the tick has moved. The entries live in the window's overlay while open.
    QuickItems::click(scene.window(), QStringLiteral("languagePicker"));
    QTRY_VERIFY(scene.find(QStringLiteral("languagePicker"))->property("menuOpen").toBool());
    for (const QString &language : {QStringLiteral("fr"), QStringLiteral("system")}) {
        // Searched from the window, since the open menu's entries are not below the scene's root
        // item.
        QQuickItem *entry = QuickItems::find(scene.window(), "languageEntry_" + language);
        QVERIFY(entry);
        // Expects true for "fr" and false for "system", so the old tick must have gone as well.
        QCOMPARE(entry->property("ticked").toBool(), language == QLatin1String("fr"));
    }
    // A click on the picker itself closes the menu without choosing; the choice below is still
    // French.
    QuickItems::click(scene.window(), QStringLiteral("languagePicker"));
    QTRY_VERIFY(!scene.find(QStringLiteral("languagePicker"))->property("menuOpen").toBool());
    QCOMPARE(scene.find(QStringLiteral("languagePicker"))->property("chosen").toString(),
             QStringLiteral("fr"));

    choose(QStringLiteral("system"));
    // The choice is stored as "system" and not as the English it currently resolves to.
    QCOMPARE(settings.storedValue(QStringLiteral("app_language")).toString(),
             QStringLiteral("system"));
    QCOMPARE(scene.find(QStringLiteral("languagePicker"))->property("chosen").toString(),
             QStringLiteral("system"));
    QCOMPARE(textOf(scene, QStringLiteral("languagePickerText")), QStringLiteral("English"));
    QCOMPARE(textOf(scene, QStringLiteral("sample")), QStringLiteral("or press"));
}

// The classes with Q_OBJECT stand in this source file and not in a header, so the moc output has
// to be included after them.
QTEST_MAIN(TestOnboardingSetupPanes)
#include "TestOnboardingSetupPanes.moc"
