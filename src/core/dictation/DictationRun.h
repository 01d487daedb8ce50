#pragma once

#include "core/dictation/SpeechReadinessProbe.h"
#include "models/DictationSettings.h"
#include "models/DictationStyle.h"
#include "models/IntegrationSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/SpeechSettings.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class ActiveApplicationReading;
class DictationPipeline;
class DictionaryStore;
class Error;
class InboxClient;
class MediaRemoteController;
class PermissionAcquisition;
class PowerModeStore;
class ScratchpadStore;
class SnippetEngine;
class TranscriptionStore;
class Translating;
struct TranscriptionEntry;

// Carries one dictation, or one command run, from the request to record until the text is
// delivered and in the history: the start with its refusals, the finish with recognition,
// dictionary, inline translation or clean-up, snippets and delivery, and the silence auto-stop.
// The recording controller is its only caller. One instance, on the main thread.
class DictationRun : public QObject
{
    Q_OBJECT

public:
    struct CommandContext
    {
        QString selection; // trimmed, never empty
        QDateTime startedAt; // when the selection was read
        bool operator==(const CommandContext &other) const = default;
    };

    // The state of the current run; every field is empty while no run is active.
    struct Context
    {
        std::optional<QDateTime> startedAt;
        std::optional<DictationStyle> styleOverride;
        std::optional<QString> translateTarget; // set while an inline translation runs
        std::optional<CommandContext> command; // present exactly during a command run
        bool operator==(const Context &other) const = default;
    };

    struct Kind
    {
        bool isCommand = false;
        std::optional<DictationStyle> styleOverride;
        static Kind dictation(std::optional<DictationStyle> styleOverride = std::nullopt)
        {
            return {false, styleOverride};
        }
        static Kind command() { return {true, std::nullopt}; }
    };

    struct StartFailure
    {
        QString message;
        quint64 displayNanoseconds = 0; // how long the message stays before idle returns
        bool operator==(const StartFailure &other) const = default;
    };

    class StartOutcome
    {
    public:
        static StartOutcome started(const QDateTime &date) { return StartOutcome(date); }
        static StartOutcome failed(StartFailure failure)
        {
            return StartOutcome(std::move(failure));
        }
        bool isStarted() const { return m_value.index() == 0; }
        QDateTime startedAt() const { return isStarted() ? std::get<0>(m_value) : QDateTime(); }
        StartFailure failure() const { return isStarted() ? StartFailure() : std::get<1>(m_value); }

    private:
        explicit StartOutcome(std::variant<QDateTime, StartFailure> value)
            : m_value(std::move(value))
        { }
        std::variant<QDateTime, StartFailure> m_value;
    };

    struct Failure
    {
        QString message;
        std::optional<QString> lastTranscript; // none: keep the transcript shown before
        bool operator==(const Failure &other) const = default;
    };

    class FinishOutcome
    {
    public:
        static FinishOutcome delivered(QString text) { return FinishOutcome(std::move(text)); }
        static FinishOutcome failed(Failure failure) { return FinishOutcome(std::move(failure)); }
        bool isDelivered() const { return m_value.index() == 0; }
        QString deliveredText() const { return isDelivered() ? std::get<0>(m_value) : QString(); }
        Failure failure() const { return isDelivered() ? Failure() : std::get<1>(m_value); }

    private:
        explicit FinishOutcome(std::variant<QString, Failure> value) : m_value(std::move(value)) { }
        std::variant<QString, Failure> m_value;
    };

    // Reported at most once each, in this order; either may be skipped.
    enum class Progress { processing, injecting };
    using ProgressCallback = std::function<void(Progress)>;

    // The name of the frontmost application while it is a sensitive one.
    using BlockedAppNameProvider = std::function<std::optional<QString>()>;
    // Puts a text on the clipboard, marked so that clipboard managers neither record nor show it.
    using PasteboardWriter = std::function<void(const QString &text)>;
    using AutoStopAction = std::function<QCoro::Task<>()>;

    static constexpr quint64 shortDisplay = 2'000'000'000;
    static constexpr quint64 blockedDisplay = 2'500'000'000;
    static constexpr quint64 captureErrorDisplay = 3'000'000'000;

    // The scratchpad store, the media controller and the translation service may be null. An
    // empty `blockedAppNameProvider` asks the sensitive-application guard about `activeApp`.
    DictationRun(DictationSettings dictationSettings, SpeechSettings speechSettings,
                 IntelligenceSettings intelligenceSettings, IntegrationSettings integrationSettings,
                 DictationPipeline &pipeline, SnippetEngine &snippetEngine,
                 TranscriptionStore &transcriptionStore, DictionaryStore &dictionaryStore,
                 PowerModeStore &powerModeStore, ScratchpadStore *scratchpadStore,
                 InboxClient &inboxClient, MediaRemoteController *mediaRemote,
                 Translating *translateService, SpeechReadinessProbe speechReadiness,
                 PermissionAcquisition &permissions, BlockedAppNameProvider blockedAppNameProvider,
                 const ActiveApplicationReading &activeApp, PasteboardWriter writeToPasteboard,
                 QObject *parent = nullptr);

    const Context &context() const { return m_context; }

    // Begins a run or refuses; a start while another is active or still starting is refused.
    QCoro::Task<StartOutcome> start(Kind kind);
    // Ends the active run (either kind) and delivers its text; the run is idle afterwards.
    QCoro::Task<FinishOutcome> finish(ProgressCallback onProgress);
    // Lets the end of speech call `stop` during a dictation in toggle mode, and a recording that
    // the sound server cut short call it in any mode. Called once.
    void configureAutoStop(AutoStopAction stop);

    // Words between space characters; tabs and line breaks do not separate words.
    static qint64 wordCount(const QString &text);

Q_SIGNALS:
    void contextChanged();

private:
    struct TranslateOutcome
    {
        enum class Kind { notAttempted, translated, failed };
        Kind kind = Kind::notAttempted;
        QString text;
        QString language;
        QString errorMessage;
    };

    QCoro::Task<StartOutcome> startChecked(Kind kind);
    QCoro::Task<FinishOutcome> finishDictation(int durationMs, ProgressCallback onProgress);
    QCoro::Task<FinishOutcome> finishCommand(CommandContext command, ProgressCallback onProgress);
    QCoro::Task<TranslateOutcome> translateIfRequested(QString text, ProgressCallback onProgress);
    QCoro::Task<FinishOutcome> finishCleanup(QString rawText, QString corrected, int durationMs,
                                             ProgressCallback onProgress);
    QCoro::Task<FinishOutcome> deliver(QString text, std::optional<QString> rawText,
                                       QString language, int durationMs,
                                       ProgressCallback onProgress);
    void sendToInboxIfEnabled(const TranscriptionEntry &entry);
    DictationStyle resolveStyleForActiveApp() const;
    QString userFacingStartError(const Error &error) const;
    void setContext(const Context &context);
    void resetContext() { setContext(Context()); }
    StartFailure refuse(const QString &message, quint64 displayNanoseconds);

    // Why the sensitive-application guard refuses now, as a sentence without its full stop: a
    // listed application in front, or (while the guard is on) a password field with the focus.
    QCoro::Task<std::optional<QString>> blockedReason();
    static QCoro::Task<bool> noPasswordField();
    static QString sensitiveApp(const QString &name);
    QString passwordFieldInFront() const;
    static QString windowChanged();

    Context m_context;
    bool m_starting = false; // a start is waiting between its first check and its end
    DictationSettings m_dictationSettings;
    SpeechSettings m_speechSettings;
    IntelligenceSettings m_intelligenceSettings;
    IntegrationSettings m_integrationSettings;
    DictationPipeline &m_pipeline;
    SnippetEngine &m_snippetEngine;
    TranscriptionStore &m_transcriptionStore;
    DictionaryStore &m_dictionaryStore;
    PowerModeStore &m_powerModeStore;
    ScratchpadStore *m_scratchpadStore;
    InboxClient &m_inboxClient;
    MediaRemoteController *m_mediaRemote;
    Translating *m_translateService;
    SpeechReadinessProbe m_speechReadiness;
    PermissionAcquisition &m_permissions;
    BlockedAppNameProvider m_blockedAppNameProvider;
    const ActiveApplicationReading &m_activeApp;
    PasteboardWriter m_writeToPasteboard;
};
