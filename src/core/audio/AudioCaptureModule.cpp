/*
 * Runs a recording from file creation to hand-over. start() prepares the file, the writer and the
 * detector before it starts the source, whose buffers then go through handleConvertedBuffer() to
 * both. stop() halts the source first and then either returns the path or discards the file. The
 * main and audio threads share the members guarded by m_stateLock, which is held only to read or
 * change them, not during file writes, detector calls or callbacks.
 */
#include "core/audio/AudioCaptureModule.h"

#include "support/Logging.h"

#include <QFile>
#include <QUuid>

namespace {
Q_LOGGING_CATEGORY(lcAudio, "Vexlo.audio")
}

AudioCaptureModule::AudioCaptureModule(AudioSource &audioSource,
                                       std::function<bool()> microphoneAuthorized,
                                       VoiceActivityDetecting &rmsDetector,
                                       VoiceActivityDetecting &sileroDetector,
                                       AudioFileWriter::Factory makeFileWriter,
                                       PrivateTemporaryFolder temporaryFolder)
    : m_audioSource(audioSource), m_rmsDetector(rmsDetector), m_sileroDetector(sileroDetector),
      m_microphoneAuthorized(std::move(microphoneAuthorized)),
      m_makeFileWriter(std::move(makeFileWriter)), m_temporaryFolder(std::move(temporaryFolder))
{
    // Calling an empty std::function throws, so a missing check is replaced by one that agrees.
    if (!m_microphoneAuthorized)
        m_microphoneAuthorized = [] { return true; };
}

AudioCaptureModule::~AudioCaptureModule()
{
    // The handler refers to this object: make sure no buffer arrives after it is gone.
    m_audioSource.stop();
}

Status<AudioCaptureModule::StartFailure> AudioCaptureModule::start()
{
    using Outcome = Status<StartFailure>;
    if (!m_microphoneAuthorized())
        return Outcome::failure(RecordingError::microphonePermissionDenied());
    {
        // Clears what the last recording left before new buffers can arrive. The warm-up time
        // counts from here, so it includes creating the file and starting the source.
        QMutexLocker locker(&m_stateLock);
        m_frameCount = 0;
        m_recordingStartedAt = std::chrono::steady_clock::now();
        m_warmupMilliseconds.reset();
        m_interruption.reset();
    }

    const QString fileName = makeRecordingFileName();
    const Result<int, QString> created = m_temporaryFolder.createFile(fileName);
    std::shared_ptr<AudioFileWriter> file;
    QString failure;
    if (!created) {
        failure = created.error();
    } else {
        // The writer takes over the descriptor even when it fails, so only the file itself is left
        // to remove below.
        const auto writer = m_makeFileWriter(created.value(), whisperFormat());
        if (writer)
            file = writer.value();
        else
            failure = writer.error();
    }
    if (!file) {
        Log::info(lcAudio, QStringLiteral("recording file could not be created: ") + failure);
        if (created)
            QFile::remove(m_temporaryFolder.filePath(fileName));
        return Outcome::failure(AudioError::formatConversionFailed());
    }

    // The choice holds for the whole recording: a Silero detector that becomes available later is
    // not used until the next start().
    VoiceActivityDetecting *detector =
            m_sileroDetector.isAvailable() ? &m_sileroDetector : &m_rmsDetector;
    {
        // File and detector must be in place before the source starts, since the first buffer may
        // arrive on the audio thread before start() returns.
        QMutexLocker locker(&m_stateLock);
        m_activeFile = std::move(file);
        m_activeFilePath = m_temporaryFolder.filePath(fileName);
        m_activeDetector = detector;
    }
    detector->beginRecording();

    const Status<AudioSource::StartFailure> started = m_audioSource.start(
            whisperFormat(), [this](const AudioBuffer &buffer) { handleConvertedBuffer(buffer); },
            [this](const AudioError &reason) { handleInterruption(reason); });
    if (started)
        return {};
    // Undoes the preparation: the detector's recording is ended and the empty file deleted.
    cleanupActiveFile();
    // Asked again so that a permission found missing after the failed start is reported as such,
    // not as an engine error.
    if (!m_microphoneAuthorized())
        return Outcome::failure(RecordingError::microphonePermissionDenied());
    if (const auto *audioError = std::get_if<AudioError>(&started.error()))
        return Outcome::failure(*audioError);
    return Outcome::failure(RecordingError::audioEngineStartFailed(
            std::get<std::shared_ptr<const Error>>(started.error())));
}

void AudioCaptureModule::handleConvertedBuffer(const AudioBuffer &buffer)
{
    std::optional<double> warmup;
    {
        QMutexLocker locker(&m_stateLock);
        // Only the first buffer of a recording passes this test. An elapsed time of 183,400,000 ns
        // is stored as 183.4 and logged as 183 ms.
        if (!m_warmupMilliseconds && m_recordingStartedAt) {
            const auto elapsed = std::chrono::steady_clock::now() - *m_recordingStartedAt;
            m_warmupMilliseconds =
                    double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count())
                    / 1e6;
            warmup = m_warmupMilliseconds;
        }
    }
    if (warmup)
        Log::info(lcAudio, QString::asprintf("warmup: %.0f ms bis zum ersten Sample", *warmup));

    std::shared_ptr<AudioFileWriter> file;
    {
        QMutexLocker locker(&m_stateLock);
        // The copied pointer keeps the writer alive during append(), even if the member is cleared
        // meanwhile, and lets the slow write run without the lock.
        file = m_activeFile;
    }
    if (file) {
        const Status<QString> written = file->append(buffer);
        if (written) {
            QMutexLocker locker(&m_stateLock);
            // Only frames that were really written count, so a recording whose writes all failed
            // is treated by stop() as having no audio.
            m_frameCount += buffer.frameLength();
        } else {
            Log::info(lcAudio, QStringLiteral("write failed: ") + written.error());
        }
    }

    // The detector gets the buffer even when writing failed. After stop() has cleared the pointer,
    // a late buffer is no longer passed on.
    VoiceActivityDetecting *detector = nullptr;
    {
        QMutexLocker locker(&m_stateLock);
        detector = m_activeDetector;
    }
    if (detector)
        detector->process(buffer);
}

void AudioCaptureModule::setInterruptionHandler(std::function<void()> handler)
{
    QMutexLocker locker(&m_stateLock);
    m_onInterrupted = std::move(handler);
}

std::optional<AudioError> AudioCaptureModule::interruption() const
{
    QMutexLocker locker(&m_stateLock);
    return m_interruption;
}

void AudioCaptureModule::handleInterruption(const AudioError &reason)
{
    std::function<void()> handler;
    qint64 frames = 0;
    {
        // The handler is copied here and called after the lock is released: the mutex is not
        // recursive, so a handler that asks for interruption() or frameCount() would otherwise
        // deadlock.
        QMutexLocker locker(&m_stateLock);
        m_interruption = reason;
        handler = m_onInterrupted;
        frames = m_frameCount;
    }
    Log::info(lcAudio,
              QStringLiteral("recording interrupted after %1 frames: %2")
                      .arg(frames)
                      .arg(reason.developerText()));
    // File and detector stay active after an interruption; stop() is still needed to end the
    // recording and get the path.
    if (handler)
        handler();
}

Result<QString, AudioError> AudioCaptureModule::stop()
{
    m_audioSource.stop();
    VoiceActivityDetecting *detector = nullptr;
    QString path;
    qint64 frames = 0;
    {
        QMutexLocker locker(&m_stateLock);
        // Taking the pointer out means endRecording() is called once, even when
        // cleanupActiveFile() runs afterwards.
        detector = std::exchange(m_activeDetector, nullptr);
        path = m_activeFilePath;
        frames = m_frameCount;
    }
    if (detector)
        detector->endRecording();
    // On success the frame count is kept, so frameCount() still describes the finished recording.
    // A second stop() finds no path and reports that there is no audio data.
    if (!path.isEmpty() && frames > 0) {
        std::shared_ptr<AudioFileWriter> file;
        {
            QMutexLocker locker(&m_stateLock);
            file = std::exchange(m_activeFile, nullptr);
            m_activeFilePath.clear();
        }
        file.reset(); // completes the file, unless a buffer still being written holds it
        return path;
    }
    cleanupActiveFile();
    return Result<QString, AudioError>::failure(AudioError::noAudioData());
}

void AudioCaptureModule::cleanupActiveFile()
{
    QString path;
    VoiceActivityDetecting *detector = nullptr;
    std::shared_ptr<AudioFileWriter> file;
    {
        // Takes everything out under the lock and acts on it afterwards. With nothing active the
        // path is empty and both pointers are null, so the call only resets the frame count.
        QMutexLocker locker(&m_stateLock);
        path = std::exchange(m_activeFilePath, QString());
        file = std::exchange(m_activeFile, nullptr);
        m_frameCount = 0;
        detector = std::exchange(m_activeDetector, nullptr);
    }
    file.reset();
    if (detector)
        detector->endRecording();
    if (!path.isEmpty())
        QFile::remove(path);
}

QString AudioCaptureModule::makeRecordingFileName() const
{
    return QStringLiteral("vexlo-recording-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".wav");
}

qint64 AudioCaptureModule::frameCount() const
{
    QMutexLocker locker(&m_stateLock);
    return m_frameCount;
}

std::optional<double> AudioCaptureModule::warmupMilliseconds() const
{
    QMutexLocker locker(&m_stateLock);
    return m_warmupMilliseconds;
}
