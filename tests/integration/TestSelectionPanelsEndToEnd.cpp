// The translate and read shortcuts through the real container, on another application's German
// selection: a loopback Ollama-style server as the language model, a loopback ElevenLabs that
// answers with MP3 audio, the panels on the session's desktop, read as a screen reader reads
// them, and the audio on the session's sound server.
#include "AwaitTask.h"
#include "ChatCompletionsWire.h"
#include "DesktopWindows.h"
#include "FocusWatch.h"
#include "LoopbackHttpServer.h"
#include "QuickItems.h"
#include "ScreenReaderAction.h"
#include "SpeechAudio.h"
#include "TestWindow.h"

#include "app/AppEnvironment.h"
#include "app/AppNotifications.h"
#include "core/selection/read/SelectionReadController.h"
#include "core/selection/translate/SelectionTranslateController.h"
#include "platform/engines/WhisperCppParakeetPackage.h"
#include "platform/engines/WhisperCppWhisperKitPackage.h"
#include "storage/SecretsStore.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using ReadKind = SelectionReadState::Kind;

namespace {

// Runs the application container inside the test process and presses its translate and read
// shortcuts over one window with this German sentence selected. initTestCase() starts the loopback
// servers, stores the key and the settings, builds the container and then opens the window; both
// tests share them, so neither may change the selection. The tests follow the controllers' states
// directly, but check panels, focus and sound from outside, through the desktop and the sound
// server. cleanupTestCase() lets pending writes finish before the container is destroyed.
const QString selection = QStringLiteral("Das ist ein Satz, der übersetzt und vorgelesen wird.");

// The sound server's streams that this process plays.
int ourSinkInputs()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    // The -1 fits neither "is playing" (above 0) nor "is silent" (exactly 0), so a hanging pactl
    // cannot pass for either.
    if (!pactl.waitForFinished(5000))
        return -1;
    const QString listing = QString::fromUtf8(pactl.readAllStandardOutput());
    // The closing quotation mark belongs to the pattern: without it process 123 would also match
    // the streams of process 1234.
    return int(listing.count(QStringLiteral("application.process.id = \"%1\"")
                                     .arg(QCoreApplication::applicationPid())));
}

bool press(const char *keys)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QString::fromLatin1(keys)})
            == 0;
}

} // namespace

class TestSelectionPanelsEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void theTranslateShortcutShowsTheTranslationUntilClosed();
    void theReadShortcutSpeaksStopsAndCloses();

private:
    QList<DesktopWindows::Window> panels()
    {
        return m_desktop.withTitle(QStringLiteral("Vexlo Panel"),
                                   QCoreApplication::applicationPid());
    }
    // A click of the pointer on the panel's close button, as a user's.
    bool clickClose(SelectionPanel &panel, const char *objectName)
    {
        QQuickItem *button =
                QuickItems::find(panel.host().window(), QString::fromLatin1(objectName));
        if (!button)
            return false;
        // The click goes to the middle of the button, turned from item into screen coordinates,
        // because the pointer works on the desktop and not inside the QML scene.
        m_desktop.click(
                button->mapToGlobal(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        return true;
    }
    // Waits for `done` while checking that the test window stays the active one.
    bool waitKeepingFocus(const std::function<bool()> &done, int timeoutMs)
    {
        return m_focus && m_focus->waitFor(done, timeoutMs);
    }

    DesktopWindows m_desktop;
    LoopbackHttpServer m_hub;
    LoopbackHttpServer m_ollama;
    LoopbackHttpServer m_elevenLabs;
    // Declared before the container, as are the notifications, so both outlive it: the container
    // is built on this store and is given the address of the notifications.
    std::unique_ptr<SettingsStore> m_settings;
    AppNotifications m_notifications;
    std::unique_ptr<AppEnvironment> m_environment;
    TestWindow m_window;
    quint32 m_field = 0;
    // Made once in initTestCase(), so a loss of focus in the first test would still show at the
    // end of the second.
    std::unique_ptr<FocusWatch> m_focus;
};

void TestSelectionPanelsEndToEnd::initTestCase()
{
    // QML can use the module's types only once they are registered, so this precedes the container
    // that builds the panels.
    QmlModule::registerTypes();
    QVERIFY(m_desktop.isValid());
    QVERIFY(m_hub.start());
    QVERIFY(m_ollama.start());
    QVERIFY(m_elevenLabs.start());
    // The key must be in the secrets store before the read shortcut is used; cleanupTestCase()
    // removes it again.
    QVERIFY(awaitTask(SecretsStore::elevenLabs().save(QStringLiteral("xi-key"),
                                                      SecretsStore::apiKeyAccount()))
                    .succeeded());
    m_settings = std::make_unique<SettingsStore>();
    m_settings->setValue(QStringLiteral("onboarding_completed"), true);
    m_settings->setValue(QStringLiteral("llm_enabled"), true);
    m_settings->setValue(QStringLiteral("llm_provider_improve"), QStringLiteral("ollama"));
    // Only the improve provider is set here, yet the translate test receives its answer from this
    // server as well, so translation depends on these two settings.
    m_settings->setValue(QStringLiteral("llm_base_url_ollama"),
                         m_ollama.url(QStringLiteral("/v1")).toString());
    // The target differs from the German of the selection, so the test can tell the detected
    // source language from the target.
    m_settings->setValue(QStringLiteral("selection_translate_target_language"),
                         QStringLiteral("en"));
    m_settings->setValue(QStringLiteral("selection_read_provider"), QStringLiteral("elevenlabs"));

    AppEnvironment::Options options;
    options.notifications = &m_notifications;
    // No speech model is fetched from outside.
    options.engine.speechEngines =
            SpeechEngines{std::make_shared<WhisperCppParakeetPackage>(
                                  WhisperCppParakeetPackage::defaultModelsFolder(), m_hub.url()),
                          std::make_shared<WhisperCppWhisperKitPackage>(
                                  WhisperCppWhisperKitPackage::defaultModelsFolder(),
                                  WhisperCLIModelDownloadClient(m_hub.url()))};
    options.engine.whisperModelBaseUrl = m_hub.url();
    options.elevenLabsBaseURL = m_elevenLabs.url();
    // The options are moved into the container and must not be used after this line.
    m_environment = std::make_unique<AppEnvironment>(*m_settings, std::move(options));
    // The tests press no shortcut before the launch is finished; the wait runs the event loop that
    // the launch needs.
    QTRY_VERIFY_WITH_TIMEOUT(m_environment->isLaunchFinished(), 20000);

    QVERIFY(m_window.start(TestWindow::allSelected(selection)));
    const QList<DesktopWindows::Window> windows = m_desktop.clients(m_window.processId());
    QVERIFY(!windows.isEmpty());
    m_field = windows.constFirst().id;
    QTRY_COMPARE(m_desktop.activeWindow(), m_field);
    m_focus = std::make_unique<FocusWatch>(m_desktop, m_field);
}

void TestSelectionPanelsEndToEnd::cleanupTestCase()
{
    // Also runs when initTestCase() stopped early, in which case there may be no container yet.
    if (m_environment) {
        m_environment->drainWriters(std::chrono::seconds(5));
        // The migration is waited for with the event loop running, and before the container goes.
        // If it takes longer than ten seconds, the cleanup continues with a warning.
        if (!QTest::qWaitFor([this] { return m_environment->isKeychainMigrationFinished(); }, 10000))
            qWarning("the keychain migration did not finish");
    }
    // Destroyed by hand, so that the key is removed only when the container no longer exists.
    m_environment.reset();
    awaitTask(SecretsStore::elevenLabs().remove(SecretsStore::apiKeyAccount()));
}

void TestSelectionPanelsEndToEnd::theTranslateShortcutShowsTheTranslationUntilClosed()
{
    const QString translation = QStringLiteral("This is a sentence that is translated and read.");
    m_ollama.enqueue(ChatCompletionsWire::answer(translation));
    SelectionTranslateController &translator = m_environment->selectionTranslateController();

    QVERIFY(press("alt+shift+t"));
    QVERIFY(waitKeepingFocus([&] { return panels().size() == 1; }, 10000));
    QCOMPARE(m_desktop.geometry(panels().constFirst().id).size(), QSize(480, 196));
    // Should the preview not come, the failure prints the controller's message, which tells a
    // failed copy or request from a slow one.
    QVERIFY2(waitKeepingFocus(
                     [&] {
                         return translator.state().kind() == SelectionTranslateState::Kind::preview;
                     },
                     20000),
             qPrintable(translator.state().message()));
    QCOMPARE(translator.state().translatedText(), translation);
    // No setting names the source language: "de" has to come out of the run itself.
    QCOMPARE(translator.state().sourceLanguage(), std::optional<QString>(QStringLiteral("de")));
    // The translated text must be reachable for a screen reader as a label, not just be painted on
    // the panel.
    QVERIFY(ScreenReaderAction::run(translation).startsWith(QStringLiteral("label")));
    QCOMPARE(m_ollama.requestCount(), 1);

    // It never closes by itself.
    QVERIFY(!waitKeepingFocus([&] { return panels().isEmpty(); }, 12000));
    QCOMPARE(m_desktop.geometry(panels().constFirst().id).size(), QSize(480, 196));
    // The long wait above is meant to return false, so it cannot report lost focus by its result;
    // that is checked here.
    QVERIFY2(m_focus->lost().isEmpty(), qPrintable(m_focus->lost()));

    QVERIFY(clickClose(*m_environment->selectionTranslationPanel(), "translateClose"));
    QVERIFY(waitKeepingFocus([&] { return panels().isEmpty(); }, 5000));
    QCOMPARE(translator.state(), SelectionTranslateState::idle());
    // The selection is as it was.
    QCOMPARE(m_window.text(), selection);
}

void TestSelectionPanelsEndToEnd::theReadShortcutSpeaksStopsAndCloses()
{
    SelectionReadController &reader = m_environment->selectionReadController();
    QList<SelectionReadState> states;
    // Context for the connection below, which ends with this object. The reader outlives the test,
    // and without the context its later signals would write to the destroyed list, also after an
    // early return from a failed check. Being declared after the list, it is destroyed before it.
    const QObject scope;
    connect(&reader, &SelectionReadController::stateChanged, &scope,
            [&] { states.append(reader.state()); });
    // Waits up to 15 seconds for a state and, if it does not come, prints the states recorded so
    // far, so the log shows where the reading stopped.
    const auto readerIs = [&](ReadKind kind) {
        if (waitKeepingFocus([&] { return reader.state().kind() == kind; }, 15000))
            return true;
        for (const SelectionReadState &state : states)
            qWarning() << "read state" << state.kind() << state.message();
        return false;
    };
    // The shortcut until it speaks: under load the copy of the selection may fail once, which
    // the panel shows as an error like any other.
    const auto startSpeaking = [&] {
        // At most two attempts. An error leads to the second one; a failed key press or a wait
        // without either state leaves the loop. The last line then waits once more and prints the
        // recorded states if speaking still does not begin.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!press("alt+shift+r")
                || !waitKeepingFocus(
                        [&] {
                            const ReadKind kind = reader.state().kind();
                            return kind == ReadKind::speaking || kind == ReadKind::error;
                        },
                        15000))
                break;
            if (reader.state().kind() == ReadKind::speaking)
                return true;
            qWarning() << "reading failed:" << reader.state().message();
        }
        return readerIs(ReadKind::speaking);
    };

    // Spoken to its end.
    m_elevenLabs.enqueue(SpeechAudio::tone());
    QVERIFY(startSpeaking());
    QVERIFY(waitKeepingFocus([&] { return panels().size() == 1; }, 10000));
    QCOMPARE(m_desktop.geometry(panels().constFirst().id).size(), QSize(480, 196));
    // Nothing is pressed here: the reader must reach this state by itself when the tone ends,
    // within the 15 seconds of readerIs().
    QVERIFY(readerIs(ReadKind::finished));
    QCOMPARE(reader.state().providerName(), QStringLiteral("ElevenLabs"));

    // The shortcut while speaking stops.
    m_elevenLabs.enqueue(SpeechAudio::tone(0, 20));
    // The server has already answered the first reading and is not cleared, so the new request is
    // counted from here.
    const int requests = m_elevenLabs.requestCount();
    QVERIFY(startSpeaking());
    // Makes sure the audio was really requested before the shortcut is pressed again to stop it.
    QVERIFY(waitKeepingFocus([&] { return m_elevenLabs.requestCount() == requests + 1; }, 10000));
    QVERIFY(press("alt+shift+r"));
    QVERIFY(readerIs(ReadKind::stopped));
    // Stopping ends the speech but leaves the panel open, while closing it below also sets the
    // reader to idle.
    QCOMPARE(panels().size(), 1);

    // Closing while it plays silences it at once and removes the panel.
    m_elevenLabs.enqueue(SpeechAudio::tone(0, 20));
    QVERIFY(startSpeaking());
    // The speaking state alone does not prove a sound. Only a stream on the sound server shows
    // that closing cuts off running playback.
    QVERIFY(waitKeepingFocus([] { return ourSinkInputs() > 0; }, 15000));
    QVERIFY(clickClose(*m_environment->selectionReadPanel(), "readClose"));
    QVERIFY(waitKeepingFocus([&] { return panels().isEmpty(); }, 5000));
    QCOMPARE(reader.state(), SelectionReadState::idle());
    QTRY_COMPARE_WITH_TIMEOUT(ourSinkInputs(), 0, 3000);
    // Looks again after half a second, so that playback or a state that comes back after the
    // closing is noticed.
    QTest::qWait(500);
    QCOMPARE(ourSinkInputs(), 0);
    QCOMPARE(reader.state(), SelectionReadState::idle());
    QVERIFY2(m_focus->lost().isEmpty(), qPrintable(m_focus->lost()));
}

QTEST_MAIN(TestSelectionPanelsEndToEnd)
#include "TestSelectionPanelsEndToEnd.moc"
