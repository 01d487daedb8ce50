#pragma once

#include "app/PillPresentation.h"
#include "app/RecordingOperations.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class LanguageNames;

// What the recording pill's view shows and does, for one pill window: the state and the
// run's context read at every refresh(), the texts, symbols and colours of that state (see
// PillPresentation), the microphone pill that names the input device for a moment after a
// recording starts, and the two buttons. A new window gets a new view model. Main thread.
class FloatingPillViewModel : public QObject
{
    Q_OBJECT
    // RecordingState::kindName() of the state.
    Q_PROPERTY(QString state READ stateName NOTIFY presentationChanged)
    // The error's message, shown as it stands.
    Q_PROPERTY(QString message READ message NOTIFY presentationChanged)
    // The run is a command run: the command view while recording.
    Q_PROPERTY(bool command READ isCommand NOTIFY presentationChanged)
    Q_PROPERTY(QString selectionPreview READ selectionPreview NOTIFY presentationChanged)
    Q_PROPERTY(QString processingSymbol READ processingSymbol NOTIFY presentationChanged)
    Q_PROPERTY(QString processingLabel READ processingLabel NOTIFY presentationChanged)
    Q_PROPERTY(QString processingTint READ processingTint NOTIFY presentationChanged)
    Q_PROPERTY(QString auraColor READ auraColor NOTIFY presentationChanged)
    Q_PROPERTY(qreal auraOpacity READ auraOpacity NOTIFY presentationChanged)
    // Looked up afresh at every read.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY presentationChanged)
    Q_PROPERTY(bool showMicDevicePill READ showMicDevicePill NOTIFY micDevicePillChanged)
    // Outer glows and the aura may be drawn (a compositor blends the window).
    Q_PROPERTY(bool translucent READ isTranslucent CONSTANT)

public:
    struct Options
    {
        // The name of the input device that records (the chosen one, else the default's text).
        std::function<QString()> deviceName;
        // Names the target language of an inline translation.
        const LanguageNames *languageNames = nullptr;
        // How long the microphone pill shows after each trigger.
        std::chrono::milliseconds micPillDuration{2500};
        bool translucent = true;
    };

    // `dismiss` removes the pill's window; the buttons call it.
    FloatingPillViewModel(std::shared_ptr<const RecordingOperations> operations,
                          std::function<void()> dismiss, Options options,
                          QObject *parent = nullptr);

    QString stateName() const { return RecordingState::kindName(m_state.kind()); }
    const RecordingState &recordingState() const { return m_state; }
    QString message() const { return m_state.message(); }
    bool isCommand() const { return m_context.command.has_value(); }
    QString selectionPreview() const;
    QString processingSymbol() const { return m_processing.symbol; }
    QString processingLabel() const { return m_processing.label; }
    QString processingTint() const { return m_processing.tint; }
    QString auraColor() const { return m_aura.color; }
    qreal auraOpacity() const { return m_aura.opacity; }
    QString deviceName() const;
    bool showMicDevicePill() const { return m_showMicDevicePill; }
    bool isTranslucent() const { return m_options.translucent; }

    // The view came on screen: a recording shows the microphone pill.
    Q_INVOKABLE void appear();
    // The buttons. Each click runs on its own once the click has been handled, reading the
    // state then; nothing cancels it.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void performAction();

public Q_SLOTS:
    // Reads the state and the run's context again; call it at every assignment of the state.
    void refresh();

Q_SIGNALS:
    void presentationChanged();
    void micDevicePillChanged();

private:
    void update();
    void triggerMicDevicePill();
    void setShowMicDevicePill(bool shown);

    std::shared_ptr<const RecordingOperations> m_operations;
    std::function<void()> m_dismiss;
    Options m_options;
    RecordingState m_state;
    DictationRun::Context m_context;
    PillPresentation::Processing m_processing;
    PillPresentation::Aura m_aura;
    bool m_showMicDevicePill = false;
};
