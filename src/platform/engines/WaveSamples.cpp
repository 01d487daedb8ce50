/*
 * Opens the file with libsndfile, checks its format and reads it whole into memory, then averages
 * the channels of each frame. Each failure returns early with its text, and the file handle closes
 * itself on every path.
 */
#include "platform/engines/WaveSamples.h"

#include <QFile>

#include <sndfile.h>

#include <memory>

namespace WaveSamples {

Result<std::vector<float>, QString> readMono16k(const QString &path)
{
    using Outcome = Result<std::vector<float>, QString>;
    // libsndfile expects a zeroed info structure when it opens a file for reading.
    SF_INFO info = {};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> file(
            sf_open(QFile::encodeName(path).constData(), SFM_READ, &info), &sf_close);
    // Without a handle, libsndfile gives the reason through a null argument.
    if (!file)
        return Outcome::failure(QString::fromUtf8(sf_strerror(nullptr)));
    if (info.samplerate != 16000)
        return Outcome::failure(QStringLiteral("%1 Hz instead of 16000 Hz").arg(info.samplerate));
    if (info.channels < 1 || info.frames < 0)
        return Outcome::failure(QStringLiteral("no audio channels"));

    const int channels = info.channels;
    std::vector<float> interleaved(std::size_t(info.frames) * std::size_t(channels));
    const sf_count_t read = sf_readf_float(file.get(), interleaved.data(), info.frames);
    if (read < 0)
        return Outcome::failure(QString::fromUtf8(sf_strerror(file.get())));
    if (channels == 1) {
        // A file may yield fewer frames than its header announces; cutting to the count read
        // leaves no zeros at the end.
        interleaved.resize(std::size_t(read));
        return interleaved;
    }
    std::vector<float> mono(std::size_t(read), 0.0f);
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += interleaved[frame * std::size_t(channels) + std::size_t(channel)];
        mono[frame] = sum / float(channels);
    }
    return mono;
}

} // namespace WaveSamples
