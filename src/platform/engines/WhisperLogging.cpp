/*
 * Sends warnings and errors from libwhisper and parakeet to the application's log through one
 * callback, which install registers with both libraries on its first call.
 */
#include "platform/engines/WhisperLogging.h"

#include "support/Logging.h"

#include <parakeet.h>
#include <whisper.h>

#include <QString>

#include <mutex>

namespace {
Q_LOGGING_CATEGORY(lcWhisper, "Vexlo.whisper")

void forward(ggml_log_level level, const char *text, void *)
{
    if (level != GGML_LOG_LEVEL_WARN && level != GGML_LOG_LEVEL_ERROR)
        return;
    // Trimming drops the line end ggml puts after its messages; a blank message is not logged.
    const QString line = QString::fromUtf8(text).trimmed();
    if (!line.isEmpty())
        Log::warning(lcWhisper, line);
}
} // namespace

namespace WhisperLogging {

void install()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        whisper_log_set(forward, nullptr);
        parakeet_log_set(forward, nullptr);
    });
}

} // namespace WhisperLogging
