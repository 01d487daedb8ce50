#pragma once

#include "core/selection/read/SelectionReadState.h"
#include "models/SelectionSpeechConfiguration.h"
#include "support/CancellationToken.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class SelectionCapturing;
class SelectionSpeechServicing;

// The read-aloud assistant: the selection is spoken with the configured voice. Every outcome is
// published in `state`; `preview` names the voice while it speaks. Main thread.
//
// The read shortcut toggles: while speaking it stops. One capture at a time: a trigger while the
// selection is being read is ignored, whatever `state` says meanwhile (the panel's close sets
// idle), so two copies never race over the clipboard. The captured text is still spoken after a
// close. A speech that was stopped, reset or replaced publishes nothing.
class SelectionReadController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SelectionReadState state READ state NOTIFY stateChanged)
    Q_PROPERTY(SelectionReadPreview preview READ preview NOTIFY stateChanged)

public:
    using ConfigurationProvider = std::function<SelectionSpeechConfiguration()>;
    // False while a dictation is under way.
    using PlaybackGate = std::function<bool()>;

    // The capture and speech services are shared and must outlive the controller.
    SelectionReadController(SelectionCapturing &captureService,
                            SelectionSpeechServicing &speechService,
                            ConfigurationProvider configurationProvider,
                            PlaybackGate canStartPlayback, QObject *parent = nullptr);
    ~SelectionReadController() override;

    SelectionReadState state() const { return m_state; }
    // The voice of the speech under way; an empty name when nothing is spoken.
    SelectionReadPreview preview() const
    {
        return m_activePreview.value_or(SelectionReadPreview());
    }
    bool isCapturing() const { return m_capturing; }
    // The read-aloud settings as the next run reads them.
    SelectionSpeechConfiguration configuration() const
    {
        return m_configurationProvider ? m_configurationProvider() : SelectionSpeechConfiguration();
    }

    // Never throws. Returns once the speech has started (not when it ends) or the outcome is
    // published; while speaking it stops instead.
    QCoro::Task<> readSelection();
    // readSelection() without waiting for it, for a button of the panel.
    Q_INVOKABLE void startReading();
    // Stops the speech: stopped with its voice, or idle when nothing was spoken.
    Q_INVOKABLE void stopSpeaking();
    // Stops any speech and publishes idle: the panel was closed.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void stateChanged();

private:
    void setState(const SelectionReadState &state);
    void startSpeaking(const QString &text, const SelectionSpeechConfiguration &configuration,
                       const SelectionReadPreview &preview);
    void cancelSpeech();
    static QCoro::Task<> speakInBackground(QPointer<SelectionReadController> self,
                                           SelectionSpeechServicing *speechService, QString text,
                                           SelectionSpeechConfiguration configuration,
                                           SelectionReadPreview preview,
                                           CancellationToken cancellation, quint64 generation);

    SelectionReadState m_state;
    SelectionCapturing &m_captureService;
    SelectionSpeechServicing &m_speechService;
    ConfigurationProvider m_configurationProvider;
    PlaybackGate m_canStartPlayback;
    // The speech under way: its token, and its number among all speeches.
    std::optional<CancellationToken> m_speech;
    quint64 m_speechGeneration = 0;
    std::optional<SelectionReadPreview> m_activePreview;
    // Set while the selection is being read.
    bool m_capturing = false;
};
