#pragma once

#include "core/selection/read/SpeechSynthesizer.h"

#include <QTextToSpeech>
#include <QVoice>

#include <memory>

// The desktop's speech synthesizer through Qt's text-to-speech engines: Speech Dispatcher
// ("speechd"), else Flite. The engine is made on first use, so building the provider costs no
// connection at start-up, and made again after it failed. Main thread.
class QtSpeechSynthesizer : public SpeechSynthesizer
{
    Q_OBJECT
public:
    explicit QtSpeechSynthesizer(QObject *parent = nullptr);
    ~QtSpeechSynthesizer() override;

    State state() const override;
    void setVoice(const QString &name) override;
    void setRate(double rate) override;
    void say(const QString &text) override;
    void stop() override;

    // The engine in use ("speechd", "flite"); made when needed.
    QString engineName() const;
    // The names of the voices the engine offers for its locale.
    QStringList voiceNames() const;

private:
    QTextToSpeech &engine() const;

    mutable std::unique_ptr<QTextToSpeech> m_engine;
    mutable QVoice m_defaultVoice;
    mutable QString m_speechDispatcher; // the daemon the engine was made for
};
