/*
 * Decodes a clip by feeding all of it to libmpg123 at once and then reading samples in chunks
 * until the input is used up. Each failure returns a Clip that carries only an error message, and
 * the handle is freed on every path by its unique_ptr.
 */
#include "platform/audio/Mpg123Decoder.h"

#include <mpg123.h>

#include <array>
#include <memory>
#include <mutex>

namespace {

struct HandleDeleter
{
    void operator()(mpg123_handle *handle) const { mpg123_delete(handle); }
};

Mpg123Decoder::Clip failed(const QString &message)
{
    Mpg123Decoder::Clip clip;
    clip.error = message;
    return clip;
}

} // namespace

std::chrono::milliseconds Mpg123Decoder::Clip::duration() const
{
    // Two bytes per sample and channel. A stereo clip of 176400 bytes at 44100 Hz has 4-byte
    // frames, so 44100 frames and 1000 ms. Multiplying before the division by the rate keeps the
    // milliseconds, which are rounded down.
    const qint64 frameBytes = qint64(channelCount) * 2;
    if (sampleRate <= 0 || frameBytes <= 0)
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(samples.size() / frameBytes * 1000 / sampleRate);
}

Mpg123Decoder::Clip Mpg123Decoder::decode(const QByteArray &encoded)
{
    static std::once_flag initialised;
    // decode() may run on several threads at once, but the library is to be set up a single time.
    std::call_once(initialised, [] { mpg123_init(); });

    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &status));
    if (!handle)
        return failed(QString::fromUtf8(mpg123_plain_strerror(status)));
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate, mono or stereo, always as 16-bit samples.
    mpg123_format_none(handle.get());
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t index = 0; index < rateCount; ++index)
        mpg123_format(handle.get(), rates[index], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_open_feed(handle.get()) != MPG123_OK
        || mpg123_feed(handle.get(), reinterpret_cast<const unsigned char *>(encoded.constData()),
                       size_t(encoded.size()))
                != MPG123_OK)
        return failed(QString::fromUtf8(mpg123_strerror(handle.get())));

    Clip clip;
    std::array<unsigned char, 64 * 1024> buffer;
    for (;;) {
        size_t decoded = 0;
        status = mpg123_read(handle.get(), buffer.data(), buffer.size(), &decoded);
        // Reported ahead of the first samples, so rate and channels are known before anything is
        // appended. A sampleRate of 0 marks that no format has been seen yet.
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            // One clip has one format; a change midway is not something a service sends.
            if (clip.sampleRate != 0 && (clip.sampleRate != rate || clip.channelCount != channels))
                return failed(QStringLiteral("the audio format changes within the clip"));
            clip.sampleRate = int(rate);
            clip.channelCount = channels;
        }
        if (decoded > 0)
            clip.samples.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(decoded));
        if (status == MPG123_OK || status == MPG123_NEW_FORMAT)
            continue;
        // The whole clip was fed up front, so a request for more input is the normal end. A clip
        // cut off midway therefore returns what could be decoded.
        if (status == MPG123_NEED_MORE || status == MPG123_DONE)
            break;
        return failed(QString::fromUtf8(mpg123_strerror(handle.get())));
    }
    // Input without any MPEG frame also ends the loop normally; without this check it would pass
    // as valid, since isValid() looks only at the error.
    if (clip.sampleRate <= 0 || clip.channelCount <= 0 || clip.samples.isEmpty())
        return failed(QStringLiteral("no MPEG audio frames found"));
    return clip;
}
