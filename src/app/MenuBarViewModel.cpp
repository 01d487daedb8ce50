/*
 * Keeps a main-thread copy of everything the popover shows and signals only real differences. Live
 * values come through the source closures and are compared in refresh(); stored ones come from the
 * settings and are compared in readSettings(). Labels, tones, symbols and the enabled state are
 * computed from those copies on demand. Commands go the other way, as tasks that hold the shared
 * sources and not the model.
 */
#include "app/MenuBarViewModel.h"

#include "core/dictation/RecordingController.h"
#include "hotkey/MainThreadTask.h"
#include "models/ModelReadinessProviding.h"
#include "models/STTProvider.h"
#include "permissions/PermissionAcquisition.h"
#include "support/SettingsStore.h"

#include <QPointer>

namespace {

const QString languageKey = QStringLiteral("language");
// This key and the provider's are only read here; the language and the style are also written by
// their setters.
const QString llmEnabledKey = QStringLiteral("llm_enabled");
const QString dictationStyleKey = QStringLiteral("dictation_style");
const QString sttProviderKey = QStringLiteral("stt_provider");

} // namespace

MenuBarViewModel::MenuBarViewModel(Sources sources, SettingsStore &settings, QObject *parent)
    : QObject(parent), m_sources(std::make_shared<const Sources>(std::move(sources))),
      m_settings(settings)
{
    // The first values are taken over without signals; refresh() later compares against them.
    m_state = m_sources->recording.state();
    m_lastTranscript = m_sources->lastTranscript();
    m_microphone = m_sources->microphoneStatus();
    m_readiness = m_sources->parakeetReadiness();
    readSettings();
    // A write may come from any thread; the popover reads the settings on the main thread.
    connect(&m_settings, &SettingsStore::changed, this, &MenuBarViewModel::readSettings,
            Qt::QueuedConnection);
}

std::unique_ptr<MenuBarViewModel> MenuBarViewModel::following(RecordingController &recording,
                                                              PermissionAcquisition &permissions,
                                                              ModelReadinessProviding &parakeet,
                                                              SettingsStore &settings)
{
    // These pointers turn null when their object is destroyed, so the closures below may outlive
    // all three objects. They then give an empty transcript, an unknown permission, which disables
    // recording, or a default readiness.
    const QPointer<RecordingController> weakRecording(&recording);
    const QPointer<PermissionAcquisition> weakPermissions(&permissions);
    const QPointer<ModelReadinessProviding> weakParakeet(&parakeet);
    Sources sources{
            RecordingOperations::following(recording),
            [weakRecording] { return weakRecording ? weakRecording->lastTranscript() : QString(); },
            [weakPermissions] {
                return weakPermissions ? weakPermissions->microphoneStatus()
                                       : PermissionStatus::unknown;
            },
            [weakParakeet] {
                return weakParakeet ? weakParakeet->modelReadiness() : ModelReadiness();
            },
            [weakPermissions]() -> QCoro::Task<> {
                // Tested when the task runs, not when it is created; with the object gone the task
                // ends without asking for the permission.
                if (weakPermissions)
                    co_await weakPermissions->acquireMicrophone();
            },
    };
    auto model = std::make_unique<MenuBarViewModel>(std::move(sources), settings);
    MenuBarViewModel *target = model.get();
    // One slot serves all four signals because refresh() compares every source itself. The model
    // is the context, so the connections end with it.
    connect(&recording, &RecordingController::stateChanged, target, &MenuBarViewModel::refresh);
    connect(&recording, &RecordingController::lastTranscriptChanged, target,
            &MenuBarViewModel::refresh);
    connect(&permissions, &PermissionAcquisition::microphoneStatusChanged, target,
            &MenuBarViewModel::refresh);
    connect(&parakeet, &ModelReadinessProviding::modelReadinessChanged, target,
            &MenuBarViewModel::refresh);
    return model;
}

QString MenuBarViewModel::versionLine(const AppVersion::Info &info)
{
    return QStringLiteral("Vexlo ") + AppVersion::displayString(info);
}

QString MenuBarViewModel::statusLabelKey() const
{
    switch (m_state.kind()) {
    case RecordingState::Kind::recording:
        return QStringLiteral("menubar.status.recording");
    case RecordingState::Kind::error:
        // An error has no fixed label; its text comes from statusMessage(), which in turn is empty
        // in every other state. The view therefore gets one or the other.
        return QString();
    case RecordingState::Kind::idle:
        return QStringLiteral("menubar.status.idle");
    case RecordingState::Kind::transcribing:
        return QStringLiteral("menubar.status.transcribing");
    case RecordingState::Kind::processing:
        return QStringLiteral("menubar.status.processing");
    case RecordingState::Kind::injecting:
        return QStringLiteral("menubar.status.injecting");
    }
    // Reached only by a value outside the enumeration. Without a default case, a compiler can warn
    // when a new kind is not handled above.
    return QString();
}

QString MenuBarViewModel::statusMessage() const
{
    return m_state.kind() == RecordingState::Kind::error ? m_state.message() : QString();
}

QString MenuBarViewModel::statusTone() const
{
    switch (m_state.kind()) {
    case RecordingState::Kind::recording:
        return QStringLiteral("error");
    case RecordingState::Kind::error:
        return QStringLiteral("warning");
    case RecordingState::Kind::idle:
        return QStringLiteral("idle");
    case RecordingState::Kind::transcribing:
    case RecordingState::Kind::processing:
        return QStringLiteral("brand");
    case RecordingState::Kind::injecting:
        return QStringLiteral("brandBright");
    }
    return QStringLiteral("idle");
}

QString MenuBarViewModel::statusSymbol() const
{
    switch (m_state.kind()) {
    case RecordingState::Kind::recording:
        return QStringLiteral("stop.circle.fill");
    case RecordingState::Kind::error:
        return QStringLiteral("exclamationmark.triangle");
    case RecordingState::Kind::idle:
        return QStringLiteral("mic");
    case RecordingState::Kind::transcribing:
    case RecordingState::Kind::processing:
    case RecordingState::Kind::injecting:
        // These three take the state's own icon, the one the tray shows too; the cases above
        // choose a symbol for the button's popover themselves.
        break;
    }
    return m_state.statusIcon();
}

QString MenuBarViewModel::recordButtonLabelKey() const
{
    switch (m_state.kind()) {
    case RecordingState::Kind::recording:
        return QStringLiteral("menubar.record.stop");
    case RecordingState::Kind::error:
        return QStringLiteral("menubar.record.retry");
    case RecordingState::Kind::idle:
        return QStringLiteral("menubar.record.start");
    case RecordingState::Kind::transcribing:
    case RecordingState::Kind::processing:
    case RecordingState::Kind::injecting:
        break;
    }
    // While the text is being worked on, the button repeats the status label and isRecordEnabled()
    // is false.
    return statusLabelKey();
}

bool MenuBarViewModel::isBusy() const
{
    // Recording is under way but not busy, because it can still be stopped by a click.
    return m_state.isUnderWay() && !isRecording();
}

bool MenuBarViewModel::isRecordEnabled() const
{
    // With the microphone granted, idle, error and recording allow a click (start, retry, stop),
    // while transcribing, processing and injecting do not. Without the permission nothing does,
    // not even stopping.
    return m_microphone == PermissionStatus::granted && !isBusy();
}

bool MenuBarViewModel::showsParakeetRow() const
{
    // Depends on a setting and on a live value, so both readSettings() and refresh() emit
    // parakeetRowChanged.
    return sttProviderFromSetting(m_sttProvider) == STTProvider::parakeet
            && m_readiness.showsMenuBarRow();
}

void MenuBarViewModel::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    // Set before the write: when the store's queued change notice reaches readSettings(), the
    // value already matches and languageChanged is not sent a second time. Going from "de" to "en"
    // gives one signal.
    m_language = language;
    m_settings.setValue(languageKey, language);
    Q_EMIT languageChanged();
}

void MenuBarViewModel::setDictationStyle(const QString &style)
{
    if (style == m_dictationStyle)
        return;
    // Taken over before the write for the same reason as the language.
    m_dictationStyle = style;
    m_settings.setValue(dictationStyleKey, style);
    Q_EMIT dictationStyleChanged();
}

QStringList MenuBarViewModel::styles()
{
    QStringList values;
    // Gives the styles as raw strings, the form setDictationStyle() takes and stores.
    for (const DictationStyle style : allCases<DictationStyle>())
        values.append(rawValue(style));
    return values;
}

void MenuBarViewModel::toggleRecording()
{
    // Guards calls that do not come through an enabled button. It tests the copied state; what
    // toggle() does is decided when the task runs.
    if (!isRecordEnabled())
        return;
    // The sources, not the model: the popover going away does not cancel the click.
    MainThreadTask::start([sources = m_sources]() -> QCoro::Task<> {
        co_await sources->recording.toggle(std::nullopt);
    });
}

void MenuBarViewModel::requestMicrophone()
{
    // Holds the sources for as long as the request runs, so closing the popover or losing the
    // model does not end it. The result returns through microphoneStatusChanged and refresh().
    MainThreadTask::start(
            [sources = m_sources]() -> QCoro::Task<> { co_await sources->acquireMicrophone(); });
}

void MenuBarViewModel::refresh()
{
    // Remembered before anything changes, because the enabled state depends on both the recording
    // state and the microphone. Comparing once at the end gives at most one signal, even if both
    // have changed.
    const bool wasRecordEnabled = isRecordEnabled();

    const RecordingState state = m_sources->recording.state();
    if (state != m_state) {
        // Each copy is replaced before its signal, so a slot that reads the property back gets the
        // new value. The same order holds for the values below.
        m_state = state;
        Q_EMIT stateChanged();
    }
    const QString transcript = m_sources->lastTranscript();
    if (transcript != m_lastTranscript) {
        m_lastTranscript = transcript;
        Q_EMIT lastTranscriptChanged();
    }
    const PermissionStatus microphone = m_sources->microphoneStatus();
    if (microphone != m_microphone) {
        m_microphone = microphone;
        Q_EMIT microphoneStatusChanged();
    }
    const ModelReadiness readiness = m_sources->parakeetReadiness();
    if (!(readiness == m_readiness)) {
        m_readiness = readiness;
        Q_EMIT parakeetRowChanged();
    }
    // From recording to transcribing with the microphone granted, the result goes from true to
    // false and is signalled; from idle to recording it stays true and is not.
    if (isRecordEnabled() != wasRecordEnabled)
        Q_EMIT recordEnabledChanged();
}

void MenuBarViewModel::readSettings()
{
    // Any changed key leads here, so all four are read and compared. The second argument is the
    // value used when nothing is stored.
    const QString language = m_settings.string(languageKey, QStringLiteral("de"));
    if (language != m_language) {
        m_language = language;
        Q_EMIT languageChanged();
    }
    const bool llmEnabled = m_settings.boolean(llmEnabledKey, false);
    if (llmEnabled != m_llmEnabled) {
        m_llmEnabled = llmEnabled;
        Q_EMIT llmEnabledChanged();
    }
    const QString style = m_settings.string(dictationStyleKey, QStringLiteral("none"));
    if (style != m_dictationStyle) {
        m_dictationStyle = style;
        Q_EMIT dictationStyleChanged();
    }
    // The provider has no signal of its own; within this model it only decides whether the
    // Parakeet row is shown.
    const QString provider = m_settings.string(sttProviderKey, QStringLiteral("parakeet"));
    if (provider != m_sttProvider) {
        m_sttProvider = provider;
        Q_EMIT parakeetRowChanged();
    }
}
