#pragma once

#include <QString>

#include <memory>
#include <optional>

// The same recognition outside the application: whisper.cpp's own command-line tools (built from
// the same source as the application's engines, loading the model on every run), and the
// libraries called directly with a model kept loaded.
namespace EngineRuns {

struct Run
{
    std::optional<double> seconds; // wall time; none: it failed
    QString text;
    QString error;
};

// parakeet-cli with the application's decoding on `threads` threads.
Run parakeetCli(const QString &model, const QString &wav, int threads);
// whisper-cli with the on-device recogniser's decoding (greedy, language detected, timestamps
// decoded).
Run whisperCli(const QString &model, const QString &wav, int threads);

} // namespace EngineRuns

// A model loaded once and called directly, on a thread of its own that stays, as the
// application's recognition thread does.
class DirectRecognizer
{
public:
    enum class Engine { parakeet, whisper };

    explicit DirectRecognizer(Engine engine);
    ~DirectRecognizer();
    DirectRecognizer(const DirectRecognizer &) = delete;
    DirectRecognizer &operator=(const DirectRecognizer &) = delete;

    bool load(const QString &model);
    EngineRuns::Run transcribe(const QString &wav, int threads);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
