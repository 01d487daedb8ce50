#pragma once

#include "core/audio/AudioFileWriter.h"

#include <QMutex>

#include <vector>

struct sf_private_tag;

// A WAVE file of 32-bit float samples written with libsndfile, its header brought up to date after
// every append.
class SndfileAudioFileWriter : public AudioFileWriter
{
public:
    ~SndfileAudioFileWriter() override;

    static Result<std::shared_ptr<AudioFileWriter>, QString> create(int fileDescriptor,
                                                                    const AudioFormat &format);

    Status<QString> append(const AudioBuffer &buffer) override;

private:
    SndfileAudioFileWriter(sf_private_tag *file, const AudioFormat &format);

    QMutex m_lock;
    sf_private_tag *m_file;
    AudioFormat m_format;
    std::vector<float> m_interleaved;
};
