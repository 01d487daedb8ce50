/*
 * Transcribes a file with whisper.cpp as one job on the recognition thread and returns one string
 * per segment. The job reads the samples, takes the model's lock, computes and copies the texts
 * out; the coroutine awaits it and turns its outcome into the result.
 */
#include "platform/engines/WhisperCppWhisperKit.h"

#include "core/stt/RecognitionThreads.h"
#include "models/STTError.h"
#include "models/SpeechEngineError.h"
#include "platform/engines/EngineRecognition.h"
#include "platform/engines/RecognitionThread.h"
#include "platform/engines/WaveSamples.h"

#include <whisper.h>

#include <QCoro/QCoroFuture>
#include <QtConcurrent>

// Owns the context and the lock that guards it. The object and each running job share it, so
// destroying the object during a transcription frees the context only after the job lets go.
struct WhisperCppWhisperKit::Model
{
    whisper_context *context = nullptr;
    std::mutex lock;

    ~Model() { whisper_free(context); }
};

namespace {
using Recognition = EngineRecognition<QStringList>;
} // namespace

WhisperCppWhisperKit::WhisperCppWhisperKit(whisper_context *context)
    : m_model(std::make_shared<Model>())
{
    m_model->context = context;
}

WhisperCppWhisperKit::~WhisperCppWhisperKit() = default;

QCoro::Task<QStringList> WhisperCppWhisperKit::transcribe(QString audioPath)
{
    const std::shared_ptr<Model> model = m_model;
    QFuture<Recognition> work = QtConcurrent::run(&RecognitionThread::pool(), [audioPath, model] {
        Recognition outcome;
        Result<std::vector<float>, QString> samples = WaveSamples::readMono16k(audioPath);
        if (!samples) {
            outcome.audioFailure = SpeechEngineError::audioUnreadable(samples.error());
            return outcome;
        }
        whisper_full_params parameters = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        // Makes whisper.cpp detect the spoken language; its default is English.
        parameters.language = "auto";
        parameters.n_threads = RecognitionThreads::count();
        parameters.print_progress = false;
        parameters.print_realtime = false;
        parameters.print_timestamps = false;
        parameters.print_special = false;
        // Held until the texts are copied, since the segments live in the context and the next
        // computation would replace them.
        const std::lock_guard<std::mutex> turn(model->lock);
        const int status = whisper_full(model->context, parameters, samples.value().data(),
                                        int(samples.value().size()));
        if (status != 0) {
            outcome.recognitionFailure = QStringLiteral("whisper.cpp returned %1").arg(status);
            return outcome;
        }
        const int segments = whisper_full_n_segments(model->context);
        for (int segment = 0; segment < segments; ++segment) {
            QString text =
                    QString::fromUtf8(whisper_full_get_segment_text(model->context, segment));
            // Only leading white space goes: " Hello " becomes "Hello ". A segment of nothing but
            // spaces becomes an empty string and keeps its place in the list.
            qsizetype leading = 0;
            while (leading < text.size() && text.at(leading).isSpace())
                ++leading;
            outcome.result << text.mid(leading);
        }
        return outcome;
    });
    const Recognition outcome = co_await work;
    co_return outcome.resultOrThrow();
}
