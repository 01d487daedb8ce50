#pragma once

#include "core/selection/read/SelectionSpeechServicing.h"
#include "core/selection/read/SpeechSynthesizer.h"

#include <QObject>
#include <QTimer>

#include <exception>
#include <memory>

// Reads aloud with the desktop's speech synthesizer. Main thread.
//
// Each speak() waits for its own utterance and is ended exactly once: by the utterance's end, by
// stop(), by the next speak() or by its token. The synthesizer reports only "speaking" and
// "ready", without saying for which utterance, and the stop of one utterance can still be
// reported after the next was started. So an utterance counts as ended only once it was seen
// speaking, and the next one is handed to the synthesizer only when the stopped one has gone
// quiet (its late changes then end no wait).
class SystemSpeechProvider : public QObject, public SelectionSpeechServicing
{
    Q_OBJECT
public:
    // The synthesizer must outlive the provider.
    explicit SystemSpeechProvider(SpeechSynthesizer &synthesizer, QObject *parent = nullptr);
    ~SystemSpeechProvider() override;

    // The voice is looked up by its name (systemVoiceIdentifier); an empty or unknown name
    // speaks with the default voice. Throws SelectionSpeechError::emptyText for blank text,
    // playbackFailed when the synthesizer fails or never starts, CancellationError when ended.
    QCoro::Task<> speak(QString text, SelectionSpeechConfiguration configuration,
                        CancellationToken cancellation = CancellationToken()) override;
    void stop() override;

    bool isWaiting() const { return m_wait != nullptr; }

    // The utterance rate of a stored rate (90 to 320, else 185): 0.35 to 0.65, linearly.
    static float utteranceRate(double rate);
    // That rate on the synthesizer's scale, where 0.5 is normal speed: (rate - 0.5) × 2.
    static double synthesizerRate(float utteranceRate);

    // How long a stopped utterance may take to report its end before the next one starts anyway,
    // when it was never seen speaking and when it was.
    static constexpr std::chrono::milliseconds quietWhenNotStarted{300};
    static constexpr std::chrono::milliseconds quietWhenSpeaking{1000};
    // How long the synthesizer may take to start speaking before the utterance counts as failed.
    static constexpr std::chrono::seconds startLimit{10};
    // How long an utterance may speak at most, even at the slowest rate, before it counts as
    // failed: a synthesizer that lost its sound output reports "speaking" for good.
    static std::chrono::milliseconds speakingLimit(const QString &text);

private:
    struct Wait;
    // The utterance the synthesizer was last given and has not yet been seen ending.
    enum class Utterance { none, starting, speaking };

    void stopSynthesizer();
    void completeSpeech(std::exception_ptr error);
    void sayWhenQuiet();
    void sayNow();
    void utteranceEnded(std::exception_ptr error);
    void synthesizerChanged(SpeechSynthesizer::State state);

    SpeechSynthesizer &m_synthesizer;
    std::shared_ptr<Wait> m_wait; // the speak() waiting; none when none waits
    Utterance m_utterance = Utterance::none;
    std::shared_ptr<Wait> m_utteranceWait; // whose utterance it is; none once it was stopped
    QTimer m_quietTimer;
    QTimer m_limitTimer; // the start limit, then the speaking limit
    QTimer m_cancellationWatch;
};
