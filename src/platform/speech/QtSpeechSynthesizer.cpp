/*
 * Speaks text through a Qt text-to-speech engine that is made on first use and replaced when it
 * stops working. The methods that speak, set or query all go through engine(), so even a const
 * query such as state() may start or replace an engine. Making one also records its default voice
 * and the Speech Dispatcher it belongs to, for setVoice and for the next check. Voice and rate
 * belong to the engine object, so a replacement starts with its own.
 */
#include "platform/speech/QtSpeechSynthesizer.h"

#include "support/Logging.h"

#include <QFile>
#include <QLoggingCategory>

#include <sys/stat.h>

namespace {

Q_LOGGING_CATEGORY(lcSpeech, "Vexlo.speech")

// Which Speech Dispatcher the engine talks to: its socket file's inode and change time. A new
// daemon makes a new socket.
QString speechDispatcherInstance()
{
    // The variable takes precedence: "unix_socket:/run/a.sock" gives the path "/run/a.sock". Only
    // when it is empty or unset is the socket in the runtime directory used.
    QString path = qEnvironmentVariable("SPEECHD_ADDRESS");
    if (path.startsWith(QLatin1String("unix_socket:")))
        path = path.mid(int(qstrlen("unix_socket:")));
    else if (path.isEmpty())
        path = qEnvironmentVariable("XDG_RUNTIME_DIR")
                + QStringLiteral("/speech-dispatcher/speechd.sock");
    else
        return QString(); // a TCP address: nothing to look at
    struct stat info = {};
    // "gone" is compared like any other value: when the socket vanishes it differs from the
    // recorded one and the engine is made again; while the socket stays away, both are "gone" and
    // the engine is kept.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("gone");
    // The inode number alone is not enough, as the file system may give a new socket the number of
    // a deleted one; the change time then tells them apart.
    return QStringLiteral("%1/%2.%3")
            .arg(info.st_ino)
            .arg(info.st_ctim.tv_sec)
            .arg(info.st_ctim.tv_nsec);
}

SpeechSynthesizer::State stateOf(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Ready:
        return SpeechSynthesizer::State::ready;
    case QTextToSpeech::Speaking:
    // A paused text is not finished, so it counts as speaking and not as ready.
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
    // An engine in error, or one whose Speech Dispatcher went away (Qt's speechd engine does not
    // notice, and crashes on its next call), is made again and connects afresh.
    if (m_engine && m_engine->state() == QTextToSpeech::Error) {
        Log::warning(lcSpeech,
                     QStringLiteral("speech engine %1 failed: %2; starting it again")
                             .arg(m_engine->engine(), m_engine->errorString()));
        m_engine.reset();
    } else if (m_engine && m_engine->engine() == QLatin1String("speechd")
               && speechDispatcherInstance() != m_speechDispatcher) {
        Log::warning(lcSpeech, QStringLiteral("Speech Dispatcher was restarted; connecting again"));
        m_engine.reset();
    }
    if (m_engine)
        return *m_engine;
    const QStringList available = QTextToSpeech::availableEngines();
    // The order is the preference: flite is tried only if speechd is absent or reports an error.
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
    // With neither usable, Qt picks the engine, so there is always one to return. If that one is
    // in error, the next call discards it and tries again.
    if (!m_engine)
        m_engine = std::make_unique<QTextToSpeech>();
    // Read after the engine is made, because connecting can itself start the daemon and create its
    // socket. An earlier value would then differ at the next call and discard a working engine.
    m_speechDispatcher = speechDispatcherInstance();
    Log::info(lcSpeech, QStringLiteral("system voices from %1").arg(m_engine->engine()));
    m_defaultVoice = m_engine->voice();
    auto *self = const_cast<QtSpeechSynthesizer *>(this);
    // The connection ends with the engine object, so a discarded engine sends no more state
    // changes. The cast is needed because this method is const and the signal is not.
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
    // The fallback for an empty name or one this engine does not offer. It must be read after
    // engine(), which may have replaced both the engine and its default voice.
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
    // setVoice looks up these same names. They belong to the engine in use now, and another engine
    // may offer different ones.
    for (const QVoice &voice : engine().availableVoices())
        names.append(voice.name());
    return names;
}
