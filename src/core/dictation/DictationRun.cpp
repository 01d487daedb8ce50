/*
 * Records speech, turns it into text and puts that text where the user is working, as coroutines
 * that hand their result from step to step. A start passes its checks one after another and marks
 * the run active only at the very end, by setting startedAt in the shared context; finishing and
 * the automatic stops refuse or do nothing without that mark. A finish stops the capture,
 * recognises the speech and applies the dictionary. A dictation then goes through translation, or
 * clean-up and snippets, to delivery, while a command rewrites the selected text. Failures come
 * back as outcome values carrying a message for the user, and the context is emptied before the
 * result is returned.
 */
#include "core/dictation/DictationRun.h"

#include "core/desktop/MediaRemoteController.h"
#include "core/diagnostics/ZivozaDiagnostics.h"
#include "core/dictation/DictationPipeline.h"
#include "core/llm/LLMPostProcessing.h"
#include "core/net/InboxClient.h"
#include "core/text/DictionaryStore.h"
#include "core/text/SnippetEngine.h"
#include "core/translation/TranslateIntent.h"
#include "core/translation/Translating.h"
#include "permissions/ActiveApplicationReading.h"
#include "permissions/PermissionAcquisition.h"
#include "permissions/PrivacyAppGuard.h"
#include "storage/PowerModeStore.h"
#include "storage/ScratchpadStore.h"
#include "storage/TranscriptionStore.h"
#include "support/Localization.h"
#include "support/Logging.h"
#include "support/MainThread.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QPointer>

namespace {

// Clears the starting mark however the start ends.
struct StartingMark
{
    // A reference to the run's own flag: the destructor resets it when the coroutine frame of the
    // start is torn down, after a refusal, a success or an exception alike.
    bool &flag;
    explicit StartingMark(bool &starting) : flag(starting) { flag = true; }
    ~StartingMark() { flag = false; }
};

// Entry and endpoint are taken by value because the caller returns at the first suspension and its
// own objects may be gone by then. The client is held by reference and must outlive the request.
QCoro::Task<> postCard(InboxClient &client, TranscriptionEntry entry,
                       std::optional<QString> endpoint)
{
    // The client logs its own failures; nothing waits for the answer.
    co_await client.send(std::move(entry), std::move(endpoint));
}

// The run may be destroyed between the detector's report and this call on the main thread, which
// is why it arrives as a QPointer and is tested first.
QCoro::Task<> stopAfterSilence(QPointer<DictationRun> run, DictationSettings settings,
                               DictationRun::AutoStopAction stop)
{
    if (!run)
        co_return;
    const DictationRun::Context &context = run->context();
    // A report can arrive before the start has completed or after the run has ended; both show as
    // a missing startedAt. A command run is never ended by silence.
    if (!context.startedAt || context.command)
        co_return;
    // In hold mode only releasing the key ends a dictation.
    if (settings.hotkeyMode() == HotkeyMode::hold)
        co_return;
    // The action is a by-value parameter, so it stays alive in this coroutine's frame while its
    // task is suspended.
    co_await stop();
}

// The microphone went away with the sound server: the recording ends now, in either mode, with
// what was captured.
QCoro::Task<> stopAfterInterruption(QPointer<DictationRun> run, DictationRun::AutoStopAction stop)
{
    // Unlike silence, an interruption also ends a command run, so only startedAt is tested here.
    if (!run || !run->context().startedAt)
        co_return;
    co_await stop();
}

} // namespace

// The settings objects are held by value, but the pipeline, stores, client, permissions and
// application reader are held by reference or pointer and must outlive the run.
DictationRun::DictationRun(DictationSettings dictationSettings, SpeechSettings speechSettings,
                           IntelligenceSettings intelligenceSettings,
                           IntegrationSettings integrationSettings, DictationPipeline &pipeline,
                           SnippetEngine &snippetEngine, TranscriptionStore &transcriptionStore,
                           DictionaryStore &dictionaryStore, PowerModeStore &powerModeStore,
                           ScratchpadStore *scratchpadStore, InboxClient &inboxClient,
                           MediaRemoteController *mediaRemote, Translating *translateService,
                           SpeechReadinessProbe speechReadiness, PermissionAcquisition &permissions,
                           BlockedAppNameProvider blockedAppNameProvider,
                           const ActiveApplicationReading &activeApp,
                           PasteboardWriter writeToPasteboard, QObject *parent)
    : QObject(parent), m_dictationSettings(dictationSettings), m_speechSettings(speechSettings),
      m_intelligenceSettings(intelligenceSettings), m_integrationSettings(integrationSettings),
      m_pipeline(pipeline), m_snippetEngine(snippetEngine),
      m_transcriptionStore(transcriptionStore), m_dictionaryStore(dictionaryStore),
      m_powerModeStore(powerModeStore), m_scratchpadStore(scratchpadStore),
      m_inboxClient(inboxClient), m_mediaRemote(mediaRemote), m_translateService(translateService),
      m_speechReadiness(std::move(speechReadiness)), m_permissions(permissions),
      m_blockedAppNameProvider(std::move(blockedAppNameProvider)), m_activeApp(activeApp),
      m_writeToPasteboard(std::move(writeToPasteboard))
{
    // The member is tested, not the parameter, which has already been moved from. The fallback
    // asks the guard anew on each call, so it follows changes of the frontmost application.
    if (!m_blockedAppNameProvider) {
        m_blockedAppNameProvider = [this] {
            return PrivacyAppGuard::blockedAppNameIfActive(m_activeApp, m_dictationSettings);
        };
    }
}

// Gives startChecked a task of the same type as the real focus query, so that both cases can be
// awaited in the same way when the guard is off.
QCoro::Task<bool> DictationRun::noPasswordField()
{
    co_return false;
}

// Yields a clause without a full stop; callers put their own text before it and finish the
// sentence.
QString DictationRun::sensitiveApp(const QString &name)
{
    return name + QStringLiteral(" ist eine sensible App");
}

// Names the application in front by its localized name, or by its bundle identifier when that name
// is absent or empty. With neither, the message speaks of a password field alone. Like
// sensitiveApp, it leaves out the full stop.
QString DictationRun::passwordFieldInFront() const
{
    const ActiveApplicationSnapshot snapshot = m_activeApp.current();
    QString name = snapshot.localizedName.value_or(QString());
    if (name.isEmpty())
        name = snapshot.bundleIdentifier.value_or(QString());
    if (name.isEmpty())
        return QStringLiteral("Ein Passwortfeld hat den Fokus");
    return QStringLiteral("Ein Passwortfeld in ") + name + QStringLiteral(" hat den Fokus");
}

// A complete sentence with its full stop, unlike the two helpers above; callers append a second
// sentence that begins with a space.
QString DictationRun::windowChanged()
{
    return QStringLiteral("Ein anderes Fenster kam nach vorn.");
}

// The application check comes first because it answers at once; the focus query may suspend and is
// made only while the privacy guard is on. The provider is asked even when the guard setting is
// off, so any exemption for that case has to come from the provider itself.
QCoro::Task<std::optional<QString>> DictationRun::blockedReason()
{
    if (const std::optional<QString> name = m_blockedAppNameProvider())
        co_return sensitiveApp(*name);
    if (!m_dictationSettings.privacyGuardEnabled())
        co_return std::nullopt;
    if (co_await m_pipeline.isPasswordFieldFocused())
        co_return passwordFieldInFront();
    co_return std::nullopt;
}

// Skipping empty parts keeps repeated, leading and trailing spaces from counting: " a  b " gives
// 2. A tab does not split, so "a\tb c" also gives 2.
qint64 DictationRun::wordCount(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

// Every change of m_context goes through here, so observers hear of each real change and of
// nothing else. The new value is stored before the signal, so a directly connected slot already
// reads it.
void DictationRun::setContext(const Context &context)
{
    if (m_context == context)
        return;
    m_context = context;
    Q_EMIT contextChanged();
}

// Drops whatever the start had put into the context so far, such as a style override or a command
// selection, so a refused start leaves no trace of a run.
DictationRun::StartFailure DictationRun::refuse(const QString &message, quint64 displayNanoseconds)
{
    resetContext();
    return {message, displayNanoseconds};
}

QCoro::Task<DictationRun::StartOutcome> DictationRun::start(Kind kind)
{
    // A start that is still waiting (for the microphone prompt, the selection) counts as a run
    // already active, so the capture can never be started twice.
    if (m_context.startedAt || m_starting)
        co_return StartOutcome::failed({QStringLiteral("Aufnahme läuft bereits."), shortDisplay});
    // Set before the first suspension. startedAt appears only at the end of startChecked, so until
    // then this flag alone keeps a second start out.
    const StartingMark mark(m_starting);
    co_return co_await startChecked(kind);
}

// QCoro tasks begin running when they are called, so the focus query is already under way while
// the other checks proceed. A command waits for its answer before going on, whereas a dictation
// asks for it only after the capture has begun. The order of the checks also decides which message
// the user sees when several would apply.
QCoro::Task<DictationRun::StartOutcome> DictationRun::startChecked(Kind kind)
{
    resetContext();
    // Looking for the focused element can take a moment: the dictation start goes on meanwhile
    // and counts only once the answer is in.
    QCoro::Task<bool> passwordField = m_dictationSettings.privacyGuardEnabled()
            ? m_pipeline.isPasswordFieldFocused()
            : noPasswordField();

    if (kind.isCommand) {
        if (!m_dictationSettings.commandModeEnabled())
            co_return StartOutcome::failed(
                    refuse(QStringLiteral("Command Mode ist deaktiviert."), shortDisplay));
        if (const std::optional<QString> name = m_blockedAppNameProvider())
            co_return StartOutcome::failed(refuse(QStringLiteral("Command-Mode blockiert: ")
                                                          + sensitiveApp(*name) + QLatin1Char('.'),
                                                  blockedDisplay));
        // Awaited before selectedText is called further down, so nothing is read from a focused
        // password field.
        const bool inPasswordField = co_await passwordField;
        if (inPasswordField)
            co_return StartOutcome::failed(refuse(QStringLiteral("Command-Mode blockiert: ")
                                                          + passwordFieldInFront()
                                                          + QLatin1Char('.'),
                                                  blockedDisplay));
    } else {
        // The style override is published before the remaining checks, so observers can show it
        // while the start still waits; a later refusal clears it again.
        Context context;
        context.styleOverride = kind.styleOverride;
        setContext(context);
        if (const std::optional<QString> name = m_blockedAppNameProvider())
            co_return StartOutcome::failed(refuse(QStringLiteral("Aufnahme blockiert: ")
                                                          + sensitiveApp(*name) + QLatin1Char('.'),
                                                  blockedDisplay));
    }

    const PermissionAcquisitionResult microphone = co_await m_permissions.acquireMicrophone();
    if (microphone != PermissionAcquisitionResult::granted)
        co_return StartOutcome::failed(
                refuse(Lni(QStringLiteral("error.mic.denied.settings")), blockedDisplay));

    if (const std::optional<QString> notReady = m_speechReadiness.notReadyMessage()) {
        // Preparing looks again where that is quick (the keychain after an unlock), so the
        // answer of an earlier check does not outlive what it was about.
        co_await m_speechReadiness.prepare();
        // The second probe only decides whether to refuse. The message shown is the one obtained
        // before preparing.
        if (m_speechReadiness.notReadyMessage())
            co_return StartOutcome::failed(refuse(*notReady, blockedDisplay));
    }

    if (kind.isCommand) {
        const std::optional<QString> selected = co_await m_pipeline.selectedText();
        // A selection of nothing but white space becomes empty here and is refused like a missing
        // one, which keeps CommandContext::selection non-empty. Trimming also means that the
        // rewrite never sees the outer white space.
        const QString selection = selected.value_or(QString()).trimmed();
        if (selection.isEmpty())
            co_return StartOutcome::failed(
                    refuse(QStringLiteral("Kein markierter Text gefunden."), shortDisplay));
        // The command enters the context before the capture runs, with startedAt still empty, so
        // the run does not yet count as active.
        Context context = m_context;
        context.command = CommandContext{selection, QDateTime::currentDateTime()};
        setContext(context);
    }

    // From here on each way out has to resume the media again: the failed capture and the password
    // field below do so themselves, and a started run leaves it to finish.
    if (m_mediaRemote)
        m_mediaRemote->pauseIfPlaying();

    const Status<AudioCaptureModule::StartFailure> capture = m_pipeline.startCapture();
    if (!capture) {
        if (m_mediaRemote)
            m_mediaRemote->resumeIfWePaused();
        // StartFailure is a variant; the generic lambda passes whichever error it holds on through
        // the common Error base.
        const QString message = std::visit(
                [this](const auto &error) { return userFacingStartError(error); }, capture.error());
        co_return StartOutcome::failed(refuse(message, captureErrorDisplay));
    }

    if (!kind.isCommand) {
        // The capture is already running at this point, so speech during the focus query is not
        // lost. The price is that a password field found now means undoing the capture and the
        // media pause.
        const bool inPasswordField = co_await passwordField;
        if (inPasswordField) {
            // Nothing of what was recorded meanwhile is kept.
            if (const Result<QString, AudioError> recording = m_pipeline.stopCapture())
                QFile::remove(recording.value());
            if (m_mediaRemote)
                m_mediaRemote->resumeIfWePaused();
            co_return StartOutcome::failed(refuse(QStringLiteral("Aufnahme blockiert: ")
                                                          + passwordFieldInFront()
                                                          + QLatin1Char('.'),
                                                  blockedDisplay));
        }
    }

    // Setting startedAt is the last step and makes the run active. The copy keeps the style
    // override or command stored earlier. A command counts from the moment its selection was read,
    // a dictation from now, after the focus answer.
    Context context = m_context;
    const QDateTime date =
            context.command ? context.command->startedAt : QDateTime::currentDateTime();
    context.startedAt = date;
    setContext(context);
    co_return StartOutcome::started(date);
}

// Only a denied microphone permission gets a text of its own here. For any other error type the
// cast yields null and the error's own user text is used.
QString DictationRun::userFacingStartError(const Error &error) const
{
    const auto *recording = dynamic_cast<const RecordingError *>(&error);
    if (recording && recording->errorCase() == RecordingError::Case::microphonePermissionDenied)
        return Lni(QStringLiteral("error.mic.denied"));
    return error.userText();
}

// Both callbacks may come from other threads, so they do nothing but post to the main thread,
// where the QPointer is checked. The first lambda copies the action and the second moves it, so
// this order must stay. The tasks they start are not awaited by anyone.
void DictationRun::configureAutoStop(AutoStopAction stop)
{
    QPointer<DictationRun> self(this);
    m_pipeline.configureSilenceDetection([self, settings = m_dictationSettings, stop] {
        // A task of its own, whatever thread the detector reported on.
        MainThread::post([self, settings, stop] { stopAfterSilence(self, settings, stop); });
    });
    m_pipeline.configureCaptureInterruption([self, stop = std::move(stop)] {
        MainThread::post([self, stop] { stopAfterInterruption(self, stop); });
    });
}

// startedAt stays set through recognition and delivery, so a new start is refused until the reset
// at the end.
QCoro::Task<DictationRun::FinishOutcome> DictationRun::finish(ProgressCallback onProgress)
{
    if (!m_context.startedAt)
        co_return FinishOutcome::failed({QStringLiteral("Keine aktive Aufnahme."), std::nullopt});

    // Taken before the capture is stopped, so the time for recognition and clean-up is not
    // counted: a start at 10:00:00.000 and a finish at 10:00:04.250 give 4250.
    const int durationMs = int(m_context.startedAt->msecsTo(QDateTime::currentDateTime()));
    // Optional because FinishOutcome has no default constructor; both the try block and the
    // handler fill it.
    std::optional<FinishOutcome> outcome;
    try {
        if (m_context.command)
            outcome = co_await finishCommand(*m_context.command, onProgress);
        else
            outcome = co_await finishDictation(durationMs, onProgress);
    } catch (...) {
        // Nothing below is meant to throw; if it does, the run must still end cleanly.
        outcome = FinishOutcome::failed({Errors::userText(std::current_exception()), std::nullopt});
    }
    // A recording cut short is a failure even when its part reached the user: say why it ended.
    if (const std::optional<AudioError> cut = m_pipeline.captureInterruption()) {
        // A delivered "Hallo" turns into a failure that carries the reason for the cut and still
        // "Hallo" as the transcript. Among failures only the one for missing audio is replaced,
        // recognised by its text because Failure holds no error code; any other keeps its own
        // message.
        if (outcome->isDelivered())
            outcome = FinishOutcome::failed({cut->userText(), outcome->deliveredText()});
        else if (outcome->failure().message == AudioError::noAudioData().userText())
            outcome = FinishOutcome::failed({cut->userText(), std::nullopt});
    }

    // Also clears the style override, translation target and command, and signals the change
    // before the caller receives the outcome.
    resetContext();
    if (m_mediaRemote)
        m_mediaRemote->resumeIfWePaused();
    co_return *outcome;
}

// A requested translation takes the place of clean-up and snippets: its result goes straight to
// delivery. Only when no translation was attempted does the text continue to finishCleanup.
QCoro::Task<DictationRun::FinishOutcome> DictationRun::finishDictation(int durationMs,
                                                                       ProgressCallback onProgress)
{
    const Result<QString, AudioError> recording = m_pipeline.stopCapture();
    if (!recording)
        co_return FinishOutcome::failed({recording.error().userText(), std::nullopt});

    QString raw;
    std::exception_ptr recognitionFailure;
    try {
        raw = co_await m_pipeline.transcribe(recording.value());
    } catch (...) {
        recognitionFailure = std::current_exception();
    }
    if (recognitionFailure)
        co_return FinishOutcome::failed({Errors::userText(recognitionFailure), std::nullopt});

    // The dictionary runs before the search for a translation trigger, so a trigger that
    // recognition misspelt can still match once corrected.
    const QString corrected = m_dictionaryStore.apply(raw);
    const TranslateOutcome translation = co_await translateIfRequested(corrected, onProgress);
    switch (translation.kind) {
    case TranslateOutcome::Kind::translated: {
        // The history keeps the source text only when it differs from the translation. What is
        // kept is the dictionary-corrected text, with the spoken trigger still in it, not the
        // recogniser's raw output.
        std::optional<QString> rawText;
        if (corrected != translation.text)
            rawText = corrected;
        co_return co_await deliver(translation.text, rawText, translation.language, durationMs,
                                   onProgress);
    }
    case TranslateOutcome::Kind::failed:
        // A failed translation delivers nothing and does not fall back to clean-up. The transcript
        // is present but empty, so unlike nullopt it does not ask the caller to keep the one shown
        // before.
        co_return FinishOutcome::failed({translation.errorMessage, QString()});
    case TranslateOutcome::Kind::notAttempted:
        break;
    }
    co_return co_await finishCleanup(raw, corrected, durationMs, onProgress);
}

QCoro::Task<DictationRun::TranslateOutcome> DictationRun::translateIfRequested(
        QString text, ProgressCallback onProgress)
{
    if (!m_intelligenceSettings.translateInlineEnabled() || !m_translateService)
        co_return TranslateOutcome();
    // When parsing the user's setting yields no trigger at all, the default ones apply, so an
    // empty setting does not switch translation off; translateInlineEnabled does that.
    QList<TranslateIntent::Trigger> triggers =
            TranslateIntent::parse(m_intelligenceSettings.translateTriggers());
    if (triggers.isEmpty())
        triggers = TranslateIntent::defaultTriggers();
    // A trigger spoken alone is no request; the utterance is then cleaned up like any other.
    const std::optional<TranslateIntent::Match> match = TranslateIntent::detect(text, triggers);
    if (!match || match->remainder.isEmpty())
        co_return TranslateOutcome();

    // The target language stays in the context through delivery, until finish resets it.
    Context context = m_context;
    context.translateTarget = match->language;
    setContext(context);
    onProgress(Progress::processing);

    TranslateOutcome outcome;
    // The kind becomes translated only after the call has returned, and an exception is turned
    // into the failed kind, so the caller can decide by kind alone.
    try {
        outcome.text = co_await m_translateService->translate(match->remainder, match->language);
        outcome.kind = TranslateOutcome::Kind::translated;
        outcome.language = match->language;
    } catch (...) {
        outcome.kind = TranslateOutcome::Kind::failed;
        outcome.errorMessage = Errors::userText(std::current_exception());
    }
    if (outcome.kind == TranslateOutcome::Kind::failed)
        Log::info(QStringLiteral("Inline-Translate failed: ") + outcome.errorMessage);
    co_return outcome;
}

QCoro::Task<DictationRun::FinishOutcome> DictationRun::finishCleanup(QString rawText,
                                                                     QString corrected,
                                                                     int durationMs,
                                                                     ProgressCallback onProgress)
{
    // An override chosen at the start wins. Otherwise the style is looked up now, after
    // recognition, for the application in front at this moment.
    const DictationStyle style =
            m_context.styleOverride ? *m_context.styleOverride : resolveStyleForActiveApp();
    // Starts as the corrected text, so a dictation still goes through when clean-up is off or
    // fails.
    QString cleaned = corrected;
    if (m_intelligenceSettings.llmEnabled()) {
        onProgress(Progress::processing);
        std::optional<QString> agentFailure;
        std::optional<QString> cleanupFailure;
        try {
            const CleanupOutcome outcome = co_await m_pipeline.cleanup(corrected, style);
            cleaned = outcome.text;
        } catch (const LLMPostProcessing::AgentRequestError &error) {
            agentFailure = error.userText();
        } catch (...) {
            cleanupFailure = Errors::userText(std::current_exception());
        }
        if (agentFailure) {
            Log::info(QStringLiteral("Voice-Agent request failed: ") + *agentFailure);
            co_return FinishOutcome::failed({*agentFailure, std::nullopt});
        }
        if (cleanupFailure) {
            Log::info(QStringLiteral("LLM post-processing failed: ") + *cleanupFailure);
            // Clean-up stays off until the user turns it on again, unless asked not to.
            if (m_intelligenceSettings.autoDisableOnError())
                m_intelligenceSettings.store().setValue(QStringLiteral("llm_enabled"), false);
        }
    }

    // Snippets are expanded after clean-up, so the language model neither sees nor rewrites their
    // contents.
    const QString final = m_snippetEngine.expand(cleaned);
    ZivozaDiagnostics::record(rawText, corrected, cleaned, final, m_speechSettings,
                              m_intelligenceSettings);
    // Compared with the corrected text, not the raw one: if only the dictionary changed something,
    // the entry has no raw text. With "Kubernetes" corrected and "Kubernetes." final, it keeps
    // "Kubernetes".
    std::optional<QString> entryRawText;
    if (final != corrected)
        entryRawText = corrected;
    co_return co_await deliver(final, entryRawText, m_speechSettings.language(), durationMs,
                               onProgress);
}

// The per-application style needs power mode to be on, a bundle identifier and a stored style for
// it; if one is missing, the general dictation style applies.
DictationStyle DictationRun::resolveStyleForActiveApp() const
{
    if (m_dictationSettings.powerModeEnabled()) {
        const std::optional<QString> bundleIdentifier = m_activeApp.current().bundleIdentifier;
        if (bundleIdentifier) {
            if (const std::optional<DictationStyle> style =
                        m_powerModeStore.style(*bundleIdentifier))
                return *style;
        }
    }
    return m_dictationSettings.dictationStyle();
}

QCoro::Task<DictationRun::FinishOutcome> DictationRun::deliver(QString text,
                                                               std::optional<QString> rawText,
                                                               QString language, int durationMs,
                                                               ProgressCallback onProgress)
{
    onProgress(Progress::injecting);

    bool pastedWithoutAccessibility = false;
    bool targetChanged = false;
    // Text taken by an active scratchpad needs neither the guard nor an injection, as nothing is
    // typed into another application; it still reaches the history below.
    if (!m_scratchpadStore || !m_scratchpadStore->appendToActivePad(text)) {
        // Asked again here: an application that came to the front meanwhile gets nothing typed.
        if (const std::optional<QString> reason = co_await blockedReason()) {
            // This way out comes before the history entry and the inbox, so a blocked text is on
            // the clipboard and in the returned failure but is neither stored nor sent.
            m_writeToPasteboard(text);
            co_return FinishOutcome::failed(
                    {*reason + QStringLiteral(". Text liegt in der Zwischenablage, nicht eingefügt."),
                     text});
        }
        // The outcome is only noted here and reported at the end, so that the history and inbox
        // receive the text even when the insertion did not go as planned.
        const TextInjector::InjectionOutcome injected = co_await m_pipeline.inject(text);
        pastedWithoutAccessibility =
                injected == TextInjector::InjectionOutcome::pasteWithoutAccessibility;
        targetChanged = injected == TextInjector::InjectionOutcome::targetChanged;
    }

    // The raw text is set only when it differs from the delivered one. Application name and time
    // are read after delivery, while the duration was measured when the finish began.
    TranscriptionEntry entry;
    entry.id = QUuid::createUuid();
    entry.text = text;
    entry.rawText = rawText;
    entry.timestamp = QDateTime::currentDateTime();
    entry.appName = m_activeApp.current().localizedName;
    entry.language = language;
    entry.wordCount = wordCount(text);
    entry.durationMs = durationMs;
    m_transcriptionStore.add(entry);
    sendToInboxIfEnabled(entry);

    // Both failures carry the text, so the user still gets to see it as the last transcript.
    if (pastedWithoutAccessibility)
        co_return FinishOutcome::failed(
                {QStringLiteral(
                         "Accessibility fehlt. Paste wurde versucht, Text bleibt im Clipboard."),
                 text});
    if (targetChanged)
        co_return FinishOutcome::failed(
                {windowChanged()
                         + QStringLiteral(" Text liegt in der Zwischenablage, nicht eingefügt."),
                 text});
    co_return FinishOutcome::delivered(text);
}

void DictationRun::sendToInboxIfEnabled(const TranscriptionEntry &entry)
{
    if (!m_integrationSettings.inboxEnabled())
        return;
    // The stored address as it is: the client refuses one that does not parse rather than
    // sending the dictation to its default endpoint instead.
    postCard(m_inboxClient, entry, m_integrationSettings.inboxEndpoint());
}

// The dictionary corrects the spoken instruction, never the selection. A command result passes
// through no translation or snippets and is not written to the history or the inbox.
QCoro::Task<DictationRun::FinishOutcome> DictationRun::finishCommand(CommandContext command,
                                                                     ProgressCallback onProgress)
{
    const Result<QString, AudioError> recording = m_pipeline.stopCapture();
    if (!recording)
        co_return FinishOutcome::failed({recording.error().userText(), std::nullopt});

    std::optional<QString> failure;
    QString result;
    // Recognition, dictionary and rewrite share one handler because a failure in any of them means
    // the same: the selection stays untouched and no result exists. Progress is reported only once
    // recognition has succeeded.
    try {
        const QString recognised = co_await m_pipeline.transcribe(recording.value());
        const QString instruction = m_dictionaryStore.apply(recognised);
        onProgress(Progress::processing);
        result = co_await m_pipeline.transform(command.selection, instruction);
    } catch (...) {
        failure = Errors::userText(std::current_exception());
    }
    if (failure)
        co_return FinishOutcome::failed({*failure, std::nullopt});

    onProgress(Progress::injecting);
    // The start made these checks too, but another application or field may have gained the focus
    // during recording and rewriting.
    if (const std::optional<QString> reason = co_await blockedReason()) {
        m_writeToPasteboard(result);
        co_return FinishOutcome::failed(
                {*reason + QStringLiteral(". Ergebnis liegt in der Zwischenablage, nicht eingefügt."),
                 result});
    }
    // This method writes to the clipboard only in the blocked case above, so the two messages
    // below rely on replaceSelection having left the result there.
    const TextInjector::InjectionOutcome replaced = co_await m_pipeline.replaceSelection(result);
    if (replaced == TextInjector::InjectionOutcome::targetChanged)
        co_return FinishOutcome::failed(
                {windowChanged()
                         + QStringLiteral(
                                 " Ergebnis liegt in der Zwischenablage, nicht eingefügt."),
                 result});
    // Pasted without accessibility, the selection may still be there; the result stays on the
    // clipboard, so say so instead of reporting success.
    if (replaced == TextInjector::InjectionOutcome::pasteWithoutAccessibility)
        co_return FinishOutcome::failed({QStringLiteral("Accessibility fehlt. Paste wurde "
                                                        "versucht, Ergebnis bleibt im Clipboard."),
                                         result});
    co_return FinishOutcome::delivered(result);
}
