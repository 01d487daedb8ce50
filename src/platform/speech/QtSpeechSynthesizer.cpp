#include "platform/speech/QtSpeechSynthesizer.h"

#include "support/Logging.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSpeech, "Vexlo.speech")

SpeechSynthesizer::State stateOf(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Ready:
        return SpeechSynthesizer::State::ready;
    case QTextToSpeech::Speaking:
    case QTextToSpeech::Paused:
        return SpeechSynthesizer::State::speaking;
    case QTextToSpeech::Error:
        return SpeechSynthesizer::State::error;
    }
    return SpeechSynthesizer::State::error;
}

} // namespace

QtSpeechSynthesizer::QtSpeechSynthesizer(QObject *parent) : SpeechSynthesizer(parent) { }

QtSpeechSynthesizer::~QtSpeechSynthesizer() = default;

QTextToSpeech &QtSpeechSynthesizer::engine() const
{
    if (m_engine)
        return *m_engine;
    const QStringList available = QTextToSpeech::availableEngines();
    for (const QString &name : {QStringLiteral("speechd"), QStringLiteral("flite")}) {
        if (!available.contains(name))
            continue;
        auto candidate = std::make_unique<QTextToSpeech>(name);
        if (candidate->state() != QTextToSpeech::Error) {
            m_engine = std::move(candidate);
            break;
        }
        Log::warning(lcSpeech,
                     QStringLiteral("speech engine %1 is not usable: %2")
                             .arg(name, candidate->errorString()));
    }
    if (!m_engine)
        m_engine = std::make_unique<QTextToSpeech>();
    Log::info(lcSpeech, QStringLiteral("system voices from %1").arg(m_engine->engine()));
    m_defaultVoice = m_engine->voice();
    auto *self = const_cast<QtSpeechSynthesizer *>(this);
    connect(m_engine.get(), &QTextToSpeech::stateChanged, self,
            [self](QTextToSpeech::State state) { Q_EMIT self->stateChanged(stateOf(state)); });
    return *m_engine;
}

SpeechSynthesizer::State QtSpeechSynthesizer::state() const
{
    return stateOf(engine().state());
}

void QtSpeechSynthesizer::setVoice(const QString &name)
{
    QTextToSpeech &tts = engine();
    QVoice chosen = m_defaultVoice;
    if (!name.isEmpty()) {
        const QList<QVoice> voices = tts.availableVoices();
        const auto found =
                std::find_if(voices.cbegin(), voices.cend(),
                             [&name](const QVoice &voice) { return voice.name() == name; });
        if (found != voices.cend())
            chosen = *found;
    }
    if (tts.voice() != chosen)
        tts.setVoice(chosen);
}

void QtSpeechSynthesizer::setRate(double rate)
{
    engine().setRate(rate);
}

void QtSpeechSynthesizer::say(const QString &text)
{
    engine().say(text);
}

void QtSpeechSynthesizer::stop()
{
    engine().stop(QTextToSpeech::BoundaryHint::Immediate);
}

QString QtSpeechSynthesizer::engineName() const
{
    return engine().engine();
}

QStringList QtSpeechSynthesizer::voiceNames() const
{
    QStringList names;
    for (const QVoice &voice : engine().availableVoices())
        names.append(voice.name());
    return names;
}
