// vexlo-probe <command> ...: one lookup in a process of its own, answered on standard output.
//
//   paths                      tool=…, model=…, resolved=… for the running executable's location
//   read <service>             found=<text>, or missing; error=<text> and status 1 on failure
//   save <service> <value>     saved; error=<text> and status 1 on failure
//   migrate-groq <settings>    moves the legacy Groq key of that settings file; logs to stderr

#include "storage/SecretsStore.h"
#include "support/BundledToolPaths.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"
#include "support/WhisperCLIModelResolver.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Flushes each line because standard output is block-buffered when it goes to a pipe.
void printLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Takes the arguments by value so that the coroutine's frame owns them across each co_await. The
// result becomes the exit status of the process; a command that is unknown, or has the wrong
// number of arguments, falls through to the usage text and 2.
QCoro::Task<int> run(QStringList arguments)
{
    const QString command = arguments.value(0);
    if (command == QStringLiteral("paths")) {
        const BundledToolPaths tools = BundledToolPaths::application();
        printLine(QStringLiteral("resources=") + tools.resourceFolder());
        // A tool or model that isn't found still gets its line, with nothing after the "=".
        printLine(QStringLiteral("tool=")
                  + tools.executablePath(QStringLiteral("whisper-cli")).value_or(QString()));
        printLine(QStringLiteral("model=")
                  + tools.bundledModelPath(QStringLiteral("ggml-base.bin")).value_or(QString()));
        printLine(QStringLiteral("resolved=")
                  + WhisperCLIModelResolver().resolveModelPath(QStringLiteral("ggml-base.bin")));
        co_return 0;
    }
    if (command == QStringLiteral("read") && arguments.size() == 2) {
        try {
            const std::optional<QString> value =
                    co_await SecretsStore(arguments.at(1)).read(SecretsStore::apiKeyAccount());
            // An absent entry is an answer, not a failure: it prints "missing" and ends with 0,
            // while a store error ends with 1.
            printLine(value ? QStringLiteral("found=") + *value : QStringLiteral("missing"));
            co_return 0;
        } catch (const SecretsStoreError &error) {
            printLine(QStringLiteral("error=") + error.userText());
            co_return 1;
        }
    }
    if (command == QStringLiteral("save") && arguments.size() == 3) {
        try {
            co_await SecretsStore(arguments.at(1))
                    .save(arguments.at(2), SecretsStore::apiKeyAccount());
            printLine(QStringLiteral("saved"));
            co_return 0;
        } catch (const SecretsStoreError &error) {
            printLine(QStringLiteral("error=") + error.userText());
            co_return 1;
        }
    }
    if (command == QStringLiteral("migrate-groq") && arguments.size() == 2) {
        // Lives in the coroutine's frame, so the reference handed to the migration stays valid
        // until the await is over.
        SettingsStore settings(arguments.at(1));
        co_await SecretsStore::groq().migrateGroqAPIKeyFromUserDefaults(settings);
        co_return 0;
    }
    std::fputs("usage: vexlo-probe paths | read <service> | save <service> <value> | migrate-groq "
               "<settings file>\n",
               stderr);
    co_return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    Log::install();
    QCoreApplication application(argc, argv);
    // Deferred until the event loop runs, since QCoreApplication::exit() has no effect before
    // exec(). A command that finishes without suspending, such as "paths", would otherwise leave
    // the process running for ever.
    QTimer::singleShot(0, &application, [] {
        // The arguments come in as a parameter rather than a capture: parameters are moved into
        // the coroutine's frame, whereas captures would die with the temporary lambda at the first
        // suspension. mid(1) drops the program's name, so index 0 is the command.
        [](QStringList arguments) -> QCoro::Task<void> {
            QCoreApplication::exit(co_await run(std::move(arguments)));
        }(QCoreApplication::arguments().mid(1));
    });
    return application.exec();
}
