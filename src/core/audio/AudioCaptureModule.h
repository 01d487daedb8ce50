#pragma once

#include "core/audio/AudioFileWriter.h"
#include "core/audio/AudioSource.h"
#include "core/audio/VoiceActivityDetecting.h"
#include "models/AudioError.h"
#include "models/RecordingError.h"
#include "support/PrivateTemporaryFolder.h"
#include "support/Result.h"

#include <QMutex>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Records one dictation at a time into "vexlo-recording-<UUID>.wav" (32-bit float, mono, 16 kHz)
// in the private temporary folder, and feeds the same audio to the voice-activity detector chosen
// for the recording. stop() hands the file to the caller, who deletes it after use; a file that a
// crash leaves behind is found by crash recovery.
//
// start() and stop() run on the main thread, the buffer handler on the audio thread.
class AudioCaptureModule
{
public:
    using StartFailure = std::variant<RecordingError, AudioError>;

    // `microphoneAuthorized` empty: always authorised. The detectors are only fed here; the
    // dictation pipeline configures them.
    AudioCaptureModule(AudioSource &audioSource, std::function<bool()> microphoneAuthorized,
                       VoiceActivityDetecting &rmsDetector, VoiceActivityDetecting &sileroDetector,
                       AudioFileWriter::Factory makeFileWriter,
                       PrivateTemporaryFolder temporaryFolder = PrivateTemporaryFolder());
    ~AudioCaptureModule();

    static AudioFormat whisperFormat() { return {16000.0, 1}; }

    Status<StartFailure> start();
    // The recording file; AudioError::noAudioData (and no file) when no audio was written.
    Result<QString, AudioError> stop();

    // Called on the audio thread when a recording stops by itself because the microphone went
    // away with the sound server; the recording keeps what was captured until then.
    void setInterruptionHandler(std::function<void()> handler);
    // Why the running or the last recording was cut short; none when it was not.
    std::optional<AudioError> interruption() const;

    VoiceActivityDetecting &rmsDetector() { return m_rmsDetector; }
    VoiceActivityDetecting &sileroDetector() { return m_sileroDetector; }

    // Of the running or the last recording.
    qint64 frameCount() const;
    std::optional<double> warmupMilliseconds() const;

private:
    QString makeRecordingFileName() const;
    void handleConvertedBuffer(const AudioBuffer &buffer);
    void handleInterruption(const AudioError &reason);
    void cleanupActiveFile();

    mutable QMutex m_stateLock;
    AudioSource &m_audioSource;
    VoiceActivityDetecting &m_rmsDetector;
    VoiceActivityDetecting &m_sileroDetector;
    VoiceActivityDetecting *m_activeDetector = nullptr;
    std::function<bool()> m_microphoneAuthorized;
    AudioFileWriter::Factory m_makeFileWriter;
    PrivateTemporaryFolder m_temporaryFolder;
    std::shared_ptr<AudioFileWriter> m_activeFile;
    QString m_activeFilePath;
    qint64 m_frameCount = 0;
    std::optional<std::chrono::steady_clock::time_point> m_recordingStartedAt;
    std::optional<double> m_warmupMilliseconds;
    std::optional<AudioError> m_interruption;
    std::function<void()> m_onInterrupted;
};
