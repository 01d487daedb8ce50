#pragma once

#include <QObject>
#include <QString>

// The desktop's speech synthesizer: one utterance at a time, with a voice and a rate. Its state
// changes arrive later than the calls that cause them, and carry no utterance: the stop of one
// utterance may still be reported after the next has been started. Main thread.
class SpeechSynthesizer : public QObject
{
    Q_OBJECT
public:
    enum class State { ready, speaking, error };
    Q_ENUM(State)

    using QObject::QObject;

    virtual State state() const = 0;
    // The voice of that name for the following utterances; empty or unknown: the default voice.
    virtual void setVoice(const QString &name) = 0;
    // -1 (slowest) to 1 (fastest); 0 is the voice's normal rate.
    virtual void setRate(double rate) = 0;
    virtual void say(const QString &text) = 0;
    // At once, not at the end of a word or sentence.
    virtual void stop() = 0;

Q_SIGNALS:
    void stateChanged(SpeechSynthesizer::State state);
};
