#include "platform/audio/AudioInputEngine.h"

#include <QAudioSource>
#include <QMediaDevices>
#include <QMetaObject>
#include <QTimer>

namespace {

QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError:
        return QStringLiteral("no error");
    case QAudio::OpenError:
        return QStringLiteral("The audio input device could not be opened.");
    case QAudio::IOError:
        return QStringLiteral("The audio input device could not be read.");
    case QAudio::UnderrunError:
        return QStringLiteral("The audio input device delivered no data.");
    case QAudio::FatalError:
        return QStringLiteral("The audio input device is not usable.");
    }
    return QStringLiteral("The audio input device reported error %1.").arg(int(error));
}

} // namespace

AudioInputEngine::AudioInputEngine(int deviceCheckIntervalMilliseconds)
    : m_deviceCheckInterval(deviceCheckIntervalMilliseconds)
{
    m_thread.setObjectName(QStringLiteral("vexlo-audio-input"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start(QThread::TimeCriticalPriority);
}

AudioInputEngine::~AudioInputEngine()
{
    onAudioThread([this] {
        stopStream();
        if (m_deviceCheck)
            m_deviceCheck->stop();
        // Deleted on the audio thread as it finishes, the device check timer with it.
        m_context->deleteLater();
    });
    m_thread.quit();
    m_thread.wait();
}

void AudioInputEngine::onAudioThread(const std::function<void()> &work) const
{
    if (QThread::currentThread() == &m_thread)
        work();
    else
        QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

void AudioInputEngine::setInputDevice(const QAudioDevice &device)
{
    onAudioThread([&] {
        m_device = device;
        m_deviceSet = true;
    });
}

QAudioDevice AudioInputEngine::inputDevice() const
{
    QAudioDevice device;
    onAudioThread([&] { device = m_deviceSet ? m_device : QMediaDevices::defaultAudioInput(); });
    return device;
}

AudioFormat AudioInputEngine::inputFormat() const
{
    const QAudioDevice device = inputDevice();
    if (device.isNull())
        return {};
    const QAudioFormat preferred = device.preferredFormat();
    return AudioFormat{double(preferred.sampleRate()), preferred.channelCount()};
}

void AudioInputEngine::installTap(quint32 bufferFrames, TapBlock block)
{
    const AudioFormat format = inputFormat();
    onAudioThread([&] {
        m_tap = std::move(block);
        m_tapFrames = bufferFrames;
        m_tapFormat = format;
        m_tapSamples.assign(
                std::size_t(bufferFrames) * std::size_t(std::max(format.channelCount, 0)), 0.0f);
        m_tapBytes = 0;
    });
}

void AudioInputEngine::removeTap()
{
    onAudioThread([&] {
        m_tap = nullptr;
        m_tapBytes = 0;
    });
}

Status<AudioInputEngine::StartError> AudioInputEngine::start()
{
    Status<StartError> outcome;
    const QAudioDevice device = inputDevice();
    onAudioThread([&] {
        stopStream();
        if (device.isNull() || !m_tapFormat.isValid()) {
            outcome = Status<StartError>::failure(
                    {int(QAudio::OpenError), QStringLiteral("There is no audio input device.")});
            return;
        }
        QAudioFormat format;
        format.setSampleRate(int(m_tapFormat.sampleRate));
        format.setChannelCount(m_tapFormat.channelCount);
        format.setSampleFormat(QAudioFormat::Float);
        m_stream = new QAudioSource(device, format, m_context);
        m_streamDevice = m_stream->start();
        if (!m_streamDevice || m_stream->error() != QAudio::NoError) {
            const QAudio::Error error =
                    m_stream->error() == QAudio::NoError ? QAudio::OpenError : m_stream->error();
            outcome = Status<StartError>::failure({int(error), describe(error)});
            stopStream();
            return;
        }
        QObject::connect(m_streamDevice, &QIODevice::readyRead, m_context,
                         [this] { readCaptured(); });
        QObject::connect(m_stream, &QAudioSource::stateChanged, m_context,
                         [this](QAudio::State state) {
                             // The server ended the stream (its device went away, for example).
                             if (state == QAudio::StoppedState && m_stream
                                 && m_stream->error() != QAudio::NoError)
                                 Q_EMIT configurationChanged();
                         });
        if (!m_deviceCheck) {
            m_deviceCheck = new QTimer(m_context);
            m_deviceCheck->setInterval(m_deviceCheckInterval);
            QObject::connect(m_deviceCheck, &QTimer::timeout, m_context, [this] { checkDevices(); });
            m_devices = deviceSnapshot();
            m_deviceCheck->start();
        }
    });
    return outcome;
}

void AudioInputEngine::stop()
{
    onAudioThread([this] { stopStream(); });
}

void AudioInputEngine::reset()
{
    onAudioThread([this] { m_tapBytes = 0; });
}

void AudioInputEngine::flushTap()
{
    onAudioThread([this] {
        readCaptured();
        const qint64 frameBytes = qint64(sizeof(float)) * std::max(m_tapFormat.channelCount, 1);
        if (m_tapBytes >= frameBytes)
            deliverTap(quint32(m_tapBytes / frameBytes));
        m_tapBytes = 0;
    });
}

bool AudioInputEngine::isRunning() const
{
    bool running = false;
    onAudioThread([&] { running = m_stream != nullptr; });
    return running;
}

void AudioInputEngine::postConfigurationChange()
{
    Q_EMIT configurationChanged();
}

void AudioInputEngine::readCaptured()
{
    if (!m_streamDevice || m_tapSamples.empty())
        return;
    const qint64 capacity = qint64(m_tapSamples.size() * sizeof(float));
    const qint64 frameBytes = qint64(sizeof(float)) * m_tapFormat.channelCount;
    char *memory = reinterpret_cast<char *>(m_tapSamples.data());
    for (;;) {
        const qint64 read = m_streamDevice->read(memory + m_tapBytes, capacity - m_tapBytes);
        if (read <= 0)
            return;
        m_tapBytes += read;
        if (m_tapBytes == capacity) {
            deliverTap(quint32(capacity / frameBytes));
            m_tapBytes = 0;
        }
    }
}

void AudioInputEngine::deliverTap(quint32 frames)
{
    if (m_tap)
        m_tap(InputTapBuffer{m_tapFormat, m_tapSamples.data(), frames});
}

void AudioInputEngine::stopStream()
{
    if (!m_stream)
        return;
    QAudioSource *stream = m_stream;
    m_stream = nullptr;
    m_streamDevice = nullptr;
    stream->disconnect(m_context);
    stream->stop();
    delete stream;
}

void AudioInputEngine::checkDevices()
{
    QList<QByteArray> devices = deviceSnapshot();
    if (devices == m_devices)
        return;
    m_devices = std::move(devices);
    Q_EMIT configurationChanged();
}

QList<QByteArray> AudioInputEngine::deviceSnapshot()
{
    QList<QByteArray> snapshot;
    for (const QAudioDevice &device : QMediaDevices::audioInputs())
        snapshot << device.id() + '\n' + device.description().toUtf8();
    return snapshot;
}
