/*
 * Writes float audio to a WAVE file through libsndfile. create() turns an open descriptor and a
 * format into a writer or an error text. append() checks a buffer against that format, interleaves
 * its channels where needed and writes it under a mutex, and destroying the writer closes the
 * file.
 */
#include "platform/audio/SndfileAudioFileWriter.h"

#include <sndfile.h>

#include <unistd.h>

SndfileAudioFileWriter::SndfileAudioFileWriter(SNDFILE *file, const AudioFormat &format)
    : m_file(file), m_format(format)
{ }

SndfileAudioFileWriter::~SndfileAudioFileWriter()
{
    sf_close(m_file);
}

Result<std::shared_ptr<AudioFileWriter>, QString> SndfileAudioFileWriter::create(
        int fileDescriptor, const AudioFormat &format)
{
    using Outcome = Result<std::shared_ptr<AudioFileWriter>, QString>;
    // The descriptor belongs to this function from the call on, so a refusal closes it before
    // returning.
    if (!format.isValid()) {
        ::close(fileDescriptor);
        return Outcome::failure(QStringLiteral("unusable audio format"));
    }
    SF_INFO info = {};
    info.samplerate = int(format.sampleRate);
    info.channels = format.channelCount;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT | SF_ENDIAN_FILE;
    // SF_TRUE hands the descriptor to libsndfile, so the destructor's sf_close() closes it along
    // with the file.
    SNDFILE *file = sf_open_fd(fileDescriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        const QString reason = QString::fromUtf8(sf_strerror(nullptr));
        ::close(fileDescriptor);
        return Outcome::failure(reason);
    }
    // Rewrites the header after each write: a crash leaves a file that reads up to its last buffer.
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    return std::shared_ptr<AudioFileWriter>(new SndfileAudioFileWriter(file, format));
}

Status<QString> SndfileAudioFileWriter::append(const AudioBuffer &buffer)
{
    if (buffer.format() != m_format)
        return Status<QString>::failure(
                QStringLiteral("the buffer's format differs from the file's"));
    const quint32 frames = buffer.frameLength();
    if (frames == 0)
        return {};
    QMutexLocker locker(&m_lock);
    const int channels = m_format.channelCount;
    const float *samples = buffer.channelData(0);
    if (channels > 1) {
        // The buffer keeps one plane per channel, while libsndfile wants the samples of a frame
        // side by side: with two channels, frame 3 of channel 1 lands at index 3 * 2 + 1 = 7.
        m_interleaved.resize(std::size_t(frames) * channels);
        for (int channel = 0; channel < channels; ++channel) {
            const float *plane = buffer.channelData(channel);
            for (quint32 frame = 0; frame < frames; ++frame)
                m_interleaved[std::size_t(frame) * channels + channel] = plane[frame];
        }
        samples = m_interleaved.data();
    }
    // Counted in frames, not samples; a short write is reported as a failure.
    if (sf_writef_float(m_file, samples, sf_count_t(frames)) != sf_count_t(frames))
        return Status<QString>::failure(QString::fromUtf8(sf_strerror(m_file)));
    return {};
}
