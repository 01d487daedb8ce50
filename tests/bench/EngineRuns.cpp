/*
 * Times speech recognition outside the application in two ways, both reported as a Run whose
 * seconds stay empty on failure. The command-line functions start a fresh process for each call,
 * so their time includes loading the model. DirectRecognizer loads once and then times only
 * reading the sound and recognising it. Its library calls go through a pool of one thread while
 * the caller blocks on the result, so load must have returned true before transcribe is called.
 */
#include "EngineRuns.h"

#include "platform/engines/WaveSamples.h"

#include <parakeet.h>
#include <whisper.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThreadPool>
#include <QtConcurrent>

#include <string>

namespace {

EngineRuns::Run runTool(const QString &tool, const QStringList &arguments)
{
    EngineRuns::Run run;
    QProcess process;
    // Keeps the tool's messages out of the transcript and lets them be quoted when it fails.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer wall;
    // Started before the process, so launch and model loading count.
    wall.start();
    process.start(tool, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(600000)) {
        // The error text is taken before the kill, which would put a crash message in its place.
        // The second wait lets the process end before its QProcess is destroyed.
        run.error = tool + QStringLiteral(": ") + process.errorString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    const double seconds = wall.nsecsElapsed() / 1e9;
    // Runs of white space become one space and the ends are trimmed, as in DirectRecognizer: "
    // Guten \n Tag " becomes "Guten Tag".
    run.text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    // The exit code means something only after a normal exit, so the status is asked first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        run.error = QStringLiteral("%1 exited with %2: %3")
                            .arg(tool)
                            .arg(process.exitCode())
                            .arg(QString::fromUtf8(process.readAllStandardError()).right(300));
        return run;
    }
    run.seconds = seconds;
    return run;
}

} // namespace

EngineRuns::Run EngineRuns::parakeetCli(const QString &model, const QString &wav, int threads)
{
    // The build has to define the tool's path as a string literal, which QStringLiteral requires.
    // -np keeps everything but the result off the output.
    return runTool(QStringLiteral(VEXLO_PARAKEET_CLI),
                   {QStringLiteral("-m"), model, QStringLiteral("-f"), wav, QStringLiteral("-t"),
                    QString::number(threads), QStringLiteral("-np")});
}

EngineRuns::Run EngineRuns::whisperCli(const QString &model, const QString &wav, int threads)
{
    // A beam size of 1 makes the tool decode greedily, and without "-l auto" it would assume
    // English.
    return runTool(QStringLiteral(VEXLO_WHISPER_CLI),
                   {QStringLiteral("-m"), model, QStringLiteral("-f"), wav, QStringLiteral("-t"),
                    QString::number(threads), QStringLiteral("-l"), QStringLiteral("auto"),
                    QStringLiteral("-bs"), QStringLiteral("1"), QStringLiteral("-np")});
}

// Parakeet's state is held apart because its context is loaded without one; a whisper context
// brings its own.
struct DirectRecognizer::Private
{
    Engine engine;
    QThreadPool thread;
    parakeet_context *parakeet = nullptr;
    parakeet_state *parakeetState = nullptr;
    whisper_context *whisper = nullptr;
};

DirectRecognizer::DirectRecognizer(Engine engine) : d(std::make_unique<Private>())
{
    d->engine = engine;
    // One thread makes calls queue, so a context is never used by two at once. Without expiry the
    // thread outlives idle pauses, where the default would end it after 30 seconds.
    d->thread.setMaxThreadCount(1);
    d->thread.setExpiryTimeout(-1);
}

DirectRecognizer::~DirectRecognizer()
{
    // Running work still uses the contexts, so it has to end before they are freed. The state goes
    // before the context it was made from.
    d->thread.waitForDone();
    if (d->parakeetState)
        parakeet_free_state(d->parakeetState);
    if (d->parakeet)
        parakeet_free(d->parakeet);
    if (d->whisper)
        whisper_free(d->whisper);
}

bool DirectRecognizer::load(const QString &model)
{
    // The library takes a plain C path, so the name is converted to the file system's encoding.
    // The lambda holds its own copy.
    const QByteArray path = QFile::encodeName(model);
    QFuture<bool> loading = QtConcurrent::run(&d->thread, [this, path] {
        if (d->engine == Engine::parakeet) {
            parakeet_context_params parameters = parakeet_context_default_params();
            parameters.use_gpu = false;
            d->parakeet =
                    parakeet_init_from_file_with_params_no_state(path.constData(), parameters);
            // If the state cannot be made, load fails but the context stays set for the destructor
            // to free.
            d->parakeetState = d->parakeet ? parakeet_init_state(d->parakeet) : nullptr;
            return d->parakeetState != nullptr;
        }
        whisper_context_params parameters = whisper_context_default_params();
        parameters.use_gpu = false;
        d->whisper = whisper_init_from_file_with_params(path.constData(), parameters);
        return d->whisper != nullptr;
    });
    return loading.result();
}

EngineRuns::Run DirectRecognizer::transcribe(const QString &wav, int threads)
{
    QFuture<EngineRuns::Run> work = QtConcurrent::run(&d->thread, [this, wav, threads] {
        EngineRuns::Run run;
        QElapsedTimer wall;
        // Started on the worker, so time spent queueing is left out and reading the file is
        // counted.
        wall.start();
        // Read as the application reads its recording.
        Result<std::vector<float>, QString> samples = WaveSamples::readMono16k(wav);
        if (!samples) {
            run.error = samples.error();
            return run;
        }
        std::string text;
        if (d->engine == Engine::parakeet) {
            parakeet_full_params parameters =
                    parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
            parameters.n_threads = threads;
            if (parakeet_full_with_state(d->parakeet, d->parakeetState, parameters,
                                         samples.value().data(), int(samples.value().size()))
                != 0) {
                run.error = QStringLiteral("parakeet_full failed");
                return run;
            }
            for (int segment = 0; segment < parakeet_full_n_segments_from_state(d->parakeetState);
                 ++segment)
                text += parakeet_full_get_segment_text_from_state(d->parakeetState, segment);
        } else {
            whisper_full_params parameters = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
            parameters.language = "auto";
            parameters.n_threads = threads;
            // whisper.cpp would otherwise print to the terminal during the timed call.
            parameters.print_progress = false;
            parameters.print_realtime = false;
            parameters.print_timestamps = false;
            if (whisper_full(d->whisper, parameters, samples.value().data(),
                             int(samples.value().size()))
                != 0) {
                run.error = QStringLiteral("whisper_full failed");
                return run;
            }
            // Segments are joined without a separator, since whisper's text carries its own
            // leading spaces; the first of these is trimmed below.
            for (int segment = 0; segment < whisper_full_n_segments(d->whisper); ++segment)
                text += whisper_full_get_segment_text(d->whisper, segment);
        }
        run.seconds = wall.nsecsElapsed() / 1e9;
        run.text = QString::fromStdString(text).simplified();
        return run;
    });
    return work.result();
}
