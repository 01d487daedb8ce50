#include "core/selection/read/SystemSpeechProvider.h"

#include "core/selection/read/SelectionSpeechError.h"
#include "support/OneShotWait.h"

#include <algorithm>
#include <cmath>

// One speak() call: what it speaks, and the wait that ends it.
struct SystemSpeechProvider::Wait
{
    QString text;
    QString voice;
    double rate = 0;
    CancellationToken cancellation;
    bool said = false;
    OneShotWait ended;
};

namespace {

std::exception_ptr cancelled()
{
    return std::make_exception_ptr(CancellationError());
}

} // namespace

SystemSpeechProvider::SystemSpeechProvider(SpeechSynthesizer &synthesizer, QObject *parent)
    : QObject(parent), m_synthesizer(synthesizer)
{
    connect(&m_synthesizer, &SpeechSynthesizer::stateChanged, this,
            &SystemSpeechProvider::synthesizerChanged);
    m_quietTimer.setSingleShot(true);
    connect(&m_quietTimer, &QTimer::timeout, this, [this] {
        // The stopped utterance said nothing more: whatever it still reports is ignored.
        m_utterance = Utterance::none;
        sayNow();
    });
    m_limitTimer.setSingleShot(true);
    connect(&m_limitTimer, &QTimer::timeout, this, [this] {
        if (m_utterance == Utterance::none || !m_utteranceWait)
            return;
        stopSynthesizer();
        completeSpeech(std::make_exception_ptr(SelectionSpeechError::playbackFailed()));
    });
    // The token has no signal of its own.
    m_cancellationWatch.setInterval(std::chrono::milliseconds(50));
    connect(&m_cancellationWatch, &QTimer::timeout, this, [this] {
        if (m_wait && m_wait->cancellation.isCancelled())
            stop();
    });
}

SystemSpeechProvider::~SystemSpeechProvider()
{
    stop();
}

float SystemSpeechProvider::utteranceRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0)
        rate = 185;
    rate = std::clamp(rate, 90.0, 320.0);
    return float((rate - 90) / 230 * 0.3 + 0.35);
}

std::chrono::milliseconds SystemSpeechProvider::speakingLimit(const QString &text)
{
    // The slowest voices read about seven characters a second.
    return std::chrono::seconds(10) + std::chrono::milliseconds(300) * text.size();
}

double SystemSpeechProvider::synthesizerRate(float utteranceRate)
{
    return (double(utteranceRate) - 0.5) * 2;
}

QCoro::Task<> SystemSpeechProvider::speak(QString text, SelectionSpeechConfiguration configuration,
                                          CancellationToken cancellation)
{
    // A speak() still waiting ends with a cancellation.
    stopSynthesizer();
    completeSpeech(cancelled());

    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw SelectionSpeechError::emptyText();

    const auto wait = std::make_shared<Wait>();
    wait->text = trimmed;
    wait->voice = configuration.systemVoiceIdentifier.trimmed();
    wait->rate = synthesizerRate(utteranceRate(configuration.rate));
    wait->cancellation = std::move(cancellation);
    m_wait = wait;
    m_cancellationWatch.start();
    sayWhenQuiet();
    co_await wait->ended;
}

void SystemSpeechProvider::stop()
{
    stopSynthesizer();
    completeSpeech(cancelled());
}

void SystemSpeechProvider::stopSynthesizer()
{
    m_limitTimer.stop();
    if (m_utterance == Utterance::none)
        return;
    m_synthesizer.stop();
    // Its end may still be reported; it ends no wait now.
    m_utteranceWait.reset();
}

void SystemSpeechProvider::completeSpeech(std::exception_ptr error)
{
    if (!m_wait)
        return; // too late, or twice
    const std::shared_ptr<Wait> wait = std::exchange(m_wait, nullptr);
    m_cancellationWatch.stop();
    m_quietTimer.stop();
    if (m_utteranceWait == wait)
        m_utteranceWait.reset();
    wait->ended.finish(std::move(error));
}

void SystemSpeechProvider::sayWhenQuiet()
{
    switch (m_utterance) {
    case Utterance::none:
        sayNow();
        return;
    case Utterance::starting:
        // It may never start: the synthesizer drops an utterance stopped before it began.
        m_quietTimer.start(quietWhenNotStarted);
        return;
    case Utterance::speaking:
        m_quietTimer.start(quietWhenSpeaking);
        return;
    }
}

void SystemSpeechProvider::sayNow()
{
    m_quietTimer.stop();
    if (!m_wait || m_wait->said)
        return;
    if (m_synthesizer.state() == SpeechSynthesizer::State::error) {
        completeSpeech(std::make_exception_ptr(SelectionSpeechError::playbackFailed()));
        return;
    }
    m_wait->said = true;
    m_synthesizer.setVoice(m_wait->voice);
    m_synthesizer.setRate(m_wait->rate);
    m_utterance = Utterance::starting;
    m_utteranceWait = m_wait;
    m_synthesizer.say(m_wait->text);
    m_limitTimer.start(startLimit);
}

void SystemSpeechProvider::utteranceEnded(std::exception_ptr error)
{
    m_limitTimer.stop();
    m_utterance = Utterance::none;
    if (const std::shared_ptr<Wait> owner = std::exchange(m_utteranceWait, nullptr);
        owner && owner == m_wait) {
        completeSpeech(std::move(error));
        return;
    }
    // A stopped utterance went quiet: the waiting one may start.
    sayNow();
}

void SystemSpeechProvider::synthesizerChanged(SpeechSynthesizer::State state)
{
    using State = SpeechSynthesizer::State;
    switch (m_utterance) {
    case Utterance::none:
        return;
    case Utterance::starting:
        if (state == State::speaking) {
            m_utterance = Utterance::speaking;
            if (m_utteranceWait)
                m_limitTimer.start(speakingLimit(m_utteranceWait->text));
            else
                m_limitTimer.stop();
            // A stopped one that began after all: its end is due soon.
            if (m_quietTimer.isActive())
                m_quietTimer.start(quietWhenSpeaking);
        } else if (state == State::error) {
            utteranceEnded(std::make_exception_ptr(SelectionSpeechError::playbackFailed()));
        }
        // A "ready" before it was seen speaking belongs to an earlier utterance.
        return;
    case Utterance::speaking:
        if (state == State::ready)
            utteranceEnded(nullptr);
        else if (state == State::error)
            utteranceEnded(std::make_exception_ptr(SelectionSpeechError::playbackFailed()));
        return;
    }
}
