// vexlo-bench: how long a dictation takes from letting go of the shortcut to the text in the
// field, how soon the capture hears the microphone, and what the application holds when idle.
// Run by scripts/bench inside the test session; it prints one table and passes or fails nothing.

#include "BenchAudio.h"
#include "DictationBench.h"
#include "EngineRuns.h"
#include "RandomModels.h"
#include "Samples.h"
#include "StartProbe.h"
#include "app/AppEnvironment.h"
#include "core/stt/RecognitionThreads.h"
#include "ui/QmlModule.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>

#include <cstdio>

namespace {

// Progress and errors go to stderr, so that stdout carries nothing but the report and can be
// redirected by itself. The flush shows a line at once, before the long measurement that may
// follow it.
void say(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The first three fields are the averages over 1, 5 and 15 minutes: "0.42 0.37 0.30 1/523 9000"
// becomes "0.42 0.37 0.30". The progress line of a round cuts this down to the first.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Takes the first "model name" line, since the file repeats it for the logical CPUs, and keeps
// what follows the colon. Where the kernel writes no such line, the result is "?".
QString cpuModel()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("model name"))
            return QString::fromLatin1(line.mid(line.indexOf(':') + 1)).trimmed();
    }
    return QStringLiteral("?");
}

// Everything measured of one recogniser at one length.
struct Figures
{
    // The figures of a dictation are added together in a round that succeeded, so these lists stay
    // equally long. `cli` and `direct` are filled on their own and may hold more or fewer rounds.
    Samples keyUpToText, recognition, overhead, cli, direct;
    Samples ratio; // key-up to text over the CLI's time, in the same round
    Samples shortcutToStop, captureStop, textSteps, insertion;
    QStringList failures;
};

// Pads but does not cut: a text longer than the width pushes the rest of its row to the right.
QString column(const QString &text, int width)
{
    return text.leftJustified(width);
}

} // namespace

// Prepares models and speech, measures the dictations, then the starts of the application, and
// prints the report at the end from what was gathered. Returns 2 when the models folder is not
// given and 1 when something the measurements rest on cannot be made or loaded. A single run that
// fails does not end the benchmark: it is noted, and the result is still 0.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // By Qt's default, closing the last window would ask the application to quit, here in the
    // middle of the measurements.
    application.setQuitOnLastWindowClosed(false);
    QmlModule::registerTypes();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vexlo's benchmark"));
    parser.addHelpOption();
    const QCommandLineOption modelsOption(QStringLiteral("models"),
                                          QStringLiteral("Folder for the generated models"),
                                          QStringLiteral("folder"));
    const QCommandLineOption repetitionsOption(QStringLiteral("repetitions"),
                                               QStringLiteral("Runs of each figure"),
                                               QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption lengthsOption(QStringLiteral("lengths"),
                                           QStringLiteral("Dictation lengths in seconds"),
                                           QStringLiteral("list"), QStringLiteral("5,10,30"));
    const QCommandLineOption enginesOption(
            QStringLiteral("engines"), QStringLiteral("Recognisers: parakeet, whisperkit"),
            QStringLiteral("list"), QStringLiteral("parakeet,whisperkit"));
    const QCommandLineOption noStartOption(QStringLiteral("no-start"),
                                           QStringLiteral("Leave out start and idle figures"));
    const QCommandLineOption noDictationOption(QStringLiteral("no-dictation"),
                                               QStringLiteral("Leave out the dictations"));
    parser.addOptions({modelsOption, repetitionsOption, lengthsOption, enginesOption, noStartOption,
                       noDictationOption});
    // Ends the process by itself after --help or an unknown option.
    parser.process(application);
    if (!parser.isSet(modelsOption)) {
        say(QStringLiteral("vexlo-bench: --models FOLDER is needed"));
        return 2;
    }
    const QString models = QDir(parser.value(modelsOption)).absolutePath();
    // Text that is no number reads as 0 and is raised to 1, here and in the lengths below:
    // "5,x,10" gives 5, 1 and 10.
    const int repetitions = std::max(1, parser.value(repetitionsOption).toInt());
    QList<int> lengths;
    for (const QString &length : parser.value(lengthsOption).split(QLatin1Char(',')))
        lengths << std::max(1, length.toInt());
    const QStringList engines = parser.value(enginesOption).split(QLatin1Char(','));

    const RecognitionThreads::Machine machine = RecognitionThreads::machine();
    // Read before models and speech are made, so that the figure shows the machine without the
    // benchmark's own work.
    const QString loadAtStart = loadAverage();

    say(QStringLiteral("models in ") + models);
    const RandomModels::Made parakeet = RandomModels::parakeetTdt(models);
    const RandomModels::Made whisper = RandomModels::whisperBase(models);
    // Both models are prepared whichever engines were chosen; a failure of either ends the run
    // before anything is measured.
    for (const RandomModels::Made &made : {parakeet, whisper}) {
        if (!made.error.isEmpty()) {
            say(QStringLiteral("vexlo-bench: ") + made.path + QStringLiteral(": ") + made.error);
            return 1;
        }
        say((made.written ? QStringLiteral("made ") : QStringLiteral("reused ")) + made.path);
    }
    QMap<int, QString> speech;
    // The warm-up dictates 2 seconds, and the bench and the last start probe are given the
    // 10-second file, so these two are needed whatever lengths were asked for. A length that
    // appears twice is made once, since speech() returns the file it finds.
    for (const int length : lengths + QList<int>{2, 10}) {
        speech[length] = BenchAudio::speech(models, length);
        if (speech[length].isEmpty()) {
            say(QStringLiteral("vexlo-bench: no speech of %1 s (espeak-ng, sox)").arg(length));
            return 1;
        }
    }

    // Sorted by key, so the rows come out by engine name and rising length, not in the order of
    // the options. A length given twice gathers its runs in one row.
    QMap<QString, QMap<int, Figures>> figures;
    // Pooled over engines and lengths, unlike the figures above, and reported in one line.
    Samples firstBuffer, firstSample;
    if (!parser.isSet(noDictationOption)) {
        DictationBench bench;
        // Functions of the bench report failure as text; an empty one means success.
        if (const QString failure = bench.start(models, speech[10]); !failure.isEmpty()) {
            say(QStringLiteral("vexlo-bench: ") + failure);
            return 1;
        }
        for (const QString &engine : engines) {
            // Whatever name select() accepts besides "parakeet" is measured with the Whisper model
            // and its CLI below.
            const bool isParakeet = engine == QLatin1String("parakeet");
            if (const QString failure = bench.select(engine); !failure.isEmpty()) {
                say(QStringLiteral("vexlo-bench: ") + failure);
                return 1;
            }
            // The first dictation warms what stays warm: the recognition thread and its team.
            const DictationBench::Dictation warmUp = bench.dictate(2);
            // The times of the warm-up enter no figure. An error in it is shown, but the rounds go
            // on.
            say(QStringLiteral("%1 warm-up: %2")
                        .arg(engine, warmUp.error.isEmpty() ? warmUp.transcript : warmUp.error));
            // Loaded once per engine, ahead of the rounds, so that no round has to load it again.
            // It is destroyed at the end of this engine's pass, before the next one is loaded.
            DirectRecognizer direct(isParakeet ? DirectRecognizer::Engine::parakeet
                                               : DirectRecognizer::Engine::whisper);
            if (!direct.load(isParakeet ? parakeet.path : whisper.path)) {
                say(QStringLiteral("vexlo-bench: the model did not load directly"));
                return 1;
            }
            for (int round = 1; round <= repetitions; ++round) {
                for (const int length : lengths) {
                    // Creates the row at the first round, so that a length whose runs all fail
                    // still appears in the table with its failures.
                    Figures &figure = figures[engine][length];
                    // The three take turns at going first, so that none always meets the same
                    // moment of a machine whose load changes.
                    DictationBench::Dictation app;
                    EngineRuns::Run cli, called;
                    // Asked once per round and length, so that the CLI and the direct call get the
                    // same number even if the count changes with the load.
                    const int threads = RecognitionThreads::count();
                    for (int turn = 0; turn < 3; ++turn) {
                        // Round 1 runs CLI, direct, app; round 2 direct, app, CLI; round 3 app,
                        // CLI, direct; round 4 begins as round 1 did. The turns at going first
                        // come out even when the repetitions are a multiple of three; with five,
                        // the app goes first once and the others twice.
                        switch ((turn + round) % 3) {
                        case 0:
                            app = bench.dictate(length);
                            break;
                        case 1:
                            cli = isParakeet
                                    ? EngineRuns::parakeetCli(parakeet.path, speech[length], threads)
                                    : EngineRuns::whisperCli(whisper.path, speech[length], threads);
                            break;
                        default:
                            called = direct.transcribe(speech[length], threads);
                            break;
                        }
                    }
                    if (!app.error.isEmpty()) {
                        figure.failures << app.error;
                    } else {
                        figure.keyUpToText.add(app.keyUpToText);
                        figure.recognition.add(app.recognition);
                        // Subtracted within the round, so that its median is one of real
                        // differences and not the difference of two medians, which may come from
                        // different rounds.
                        figure.overhead.add(app.keyUpToText - app.recognition);
                        figure.shortcutToStop.add(app.shortcutToStop);
                        figure.captureStop.add(app.captureStop);
                        figure.textSteps.add(app.textSteps);
                        figure.insertion.add(app.insertion);
                        firstBuffer.add(app.keyDownToFirstBuffer);
                        firstSample.add(app.firstSampleAfterKeyDown);
                    }
                    if (cli.seconds)
                        figure.cli.add(*cli.seconds);
                    else
                        figure.failures << cli.error;
                    if (called.seconds)
                        figure.direct.add(*called.seconds);
                    else
                        figure.failures << called.error;
                    // Needs both times from the same round, as both then met about the same load:
                    // 1.2 s in the app and 1.0 s in the CLI give 1.20.
                    if (app.error.isEmpty() && cli.seconds)
                        figure.ratio.add(app.keyUpToText / *cli.seconds);
                    say(QStringLiteral("%1 %2 s, round %3 (%4 threads, load %5): app %6 s "
                                       "(recognition %7 s), CLI %8 s, direct %9 s")
                                .arg(engine)
                                .arg(length)
                                .arg(round)
                                .arg(threads)
                                .arg(loadAverage().section(QLatin1Char(' '), 0, 0))
                                .arg(app.error.isEmpty() ? QString::number(app.keyUpToText, 'f', 2)
                                                         : app.error)
                                .arg(app.recognition, 0, 'f', 2)
                                .arg(cli.seconds ? QString::number(*cli.seconds, 'f', 2) : cli.error)
                                .arg(called.seconds ? QString::number(*called.seconds, 'f', 2)
                                                    : called.error));
                }
            }
        }
    }

    Samples firstWindow;
    StartProbe::Start idle, resident;
    if (!parser.isSet(noStartOption)) {
        const QString vexlo = QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo");
        for (int round = 1; round <= repetitions; ++round) {
            // The last round passes 8 where the others pass 1. As `idle` is overwritten each time,
            // the idle figures in the report come from that last run; with one repetition it is
            // the only one.
            const StartProbe::Start start =
                    StartProbe::run(vexlo, QString(), QString(), round == repetitions ? 8 : 1);
            // A start without a window time adds no sample, so it cannot pull the figures down,
            // although the progress line below shows it as 0.000.
            if (start.firstWindow)
                firstWindow.add(*start.firstWindow);
            if (!start.error.isEmpty())
                say(QStringLiteral("start: ") + start.error);
            idle = start;
            say(QStringLiteral("start %1: first window %2 s")
                        .arg(round)
                        .arg(start.firstWindow.value_or(0), 0, 'f', 3));
        }
        // Run once and with the models folder and speech, which the starts above leave empty. Its
        // window time is not added to `firstWindow`, which stays a figure of starts without a
        // model.
        resident = StartProbe::run(vexlo, models, speech[10], 8);
        if (!resident.error.isEmpty())
            say(QStringLiteral("start with Parakeet: ") + resident.error);
    }

    print(QStringLiteral("Vexlo benchmark, %1")
                  .arg(QDateTime::currentDateTime().toString(Qt::ISODate)));
    print(QStringLiteral("machine: %1, %2 logical CPUs, %3 physical cores; load average %4 at the "
                         "start, %5 at the end")
                  .arg(cpuModel())
                  .arg(machine.logicalCpus)
                  .arg(machine.cores)
                  .arg(loadAtStart, loadAverage()));
    // The macro comes from the build and has to be a string literal, as QStringLiteral accepts
    // nothing else.
    print(QStringLiteral("whisper.cpp: %1; recognition threads: the idle share of the cores, "
                         "%2 at the end")
                  .arg(QStringLiteral(VEXLO_WHISPER_FLAGS))
                  .arg(RecognitionThreads::count()));
    print(QStringLiteral("models: random weights of the real layouts (Parakeet TDT 0.6B v3 q8_0, "
                         "Whisper base f16); %1 rounds, figures are min / median")
                  .arg(repetitions));
    print(QString());
    // Empty when the dictations were left out; the table, the stages and the line on the first
    // sample are then left out together.
    if (!figures.isEmpty()) {
        print(column(QStringLiteral("engine"), 11) + column(QStringLiteral("speech"), 8)
              + column(QStringLiteral("key-up → text"), 17)
              + column(QStringLiteral("recognition"), 17) + column(QStringLiteral("overhead"), 15)
              + column(QStringLiteral("CLI"), 17) + column(QStringLiteral("direct API"), 17)
              + QStringLiteral("app/CLI per round"));
        for (auto engine = figures.cbegin(); engine != figures.cend(); ++engine) {
            for (auto length = engine->cbegin(); length != engine->cend(); ++length) {
                const Figures &figure = length.value();
                // Minimum and median of the ratios of single rounds, which need not equal the
                // ratio of the two columns. Ratios of 1.10, 1.20 and 1.50 print as "1.10 / 1.20";
                // without a round in which both ran there is a dash.
                const QString ratio = figure.ratio.isEmpty()
                        ? QStringLiteral("–")
                        : QString::asprintf("%.2f / %.2f", figure.ratio.min(),
                                            figure.ratio.median());
                print(column(engine.key(), 11) + column(QStringLiteral("%1 s").arg(length.key()), 8)
                      + column(figure.keyUpToText.seconds(), 17)
                      + column(figure.recognition.seconds(), 17)
                      + column(figure.overhead.milliseconds(), 15) + column(figure.cli.seconds(), 17)
                      + column(figure.direct.seconds(), 17) + ratio);
                // Failures stand right below their row, whose figures then rest on fewer rounds
                // than the heading says.
                for (const QString &failure : figure.failures)
                    print(QStringLiteral("    failed: ") + failure);
            }
        }
        print(QString());
        print(QStringLiteral("stages after key-up (min / median): shortcut to stop, capture stop, "
                             "text steps (dictionary, snippets), insertion until shown"));
        for (auto engine = figures.cbegin(); engine != figures.cend(); ++engine) {
            for (auto length = engine->cbegin(); length != engine->cend(); ++length) {
                const Figures &figure = length.value();
                // The share is taken from the two medians: 0.9 s of recognition in a wait of 1.2 s
                // is 75%. The check for samples guards the division, and one check is enough
                // because both lists are filled in the same step. In "%7%" the second sign is
                // printed as it stands.
                print(QStringLiteral("  %1 %2 s: %3, %4, %5, %6; recognition %7% of the wait")
                              .arg(engine.key())
                              .arg(length.key())
                              .arg(figure.shortcutToStop.milliseconds(),
                                   figure.captureStop.milliseconds(),
                                   figure.textSteps.milliseconds(), figure.insertion.milliseconds())
                              .arg(figure.keyUpToText.isEmpty() ? 0.0
                                                                : 100.0 * figure.recognition.median()
                                                   / figure.keyUpToText.median(),
                                   0, 'f', 0));
            }
        }
        print(QStringLiteral("key-down → first sample captured: %1 (the first 4096-frame buffer "
                             "arrives %2 after key-down)")
                      .arg(firstSample.milliseconds(), firstBuffer.milliseconds()));
    }
    // Also stands for the idle figures: when no start reported a window, or the starts were left
    // out, the three lines are skipped together.
    if (!firstWindow.isEmpty()) {
        print(QStringLiteral("start → first window: %1").arg(firstWindow.milliseconds()));
        // Kilobytes become megabytes of 1024: 153600 prints as 150.
        print(QStringLiteral("idle, no model: %1 MB resident, %2 threads")
                      .arg(idle.residentKilobytes / 1024.0, 0, 'f', 0)
                      .arg(idle.threads));
        print(QStringLiteral("idle, Parakeet resident: %1 MB resident, %2 threads")
                      .arg(resident.residentKilobytes / 1024.0, 0, 'f', 0)
                      .arg(resident.threads));
    }
    return 0;
}
