// The files of the JSON stores as found on disk: the same bytes as "history.json",
// "power-mode.json", "dictionary.json", "scratchpads.json" and "snippets.json", each loaded by its
// store. Loading never writes over a file it could not use.
#include "FuzzEnvironment.h"
#include "core/text/DictionaryStore.h"
#include "storage/PowerModeStore.h"
#include "storage/ScratchpadStore.h"
#include "storage/SnippetStore.h"
#include "storage/TranscriptionStore.h"
#include "support/AppSupport.h"
#include "support/SettingsStore.h"

#include <QDir>

#include <cstdlib>

namespace {

// Loads the file with `load` and insists that the bytes are still there afterwards.
template<typename Load>
void loadKeepingTheFile(const QString &name, const QByteArray &bytes, Load load)
{
    const QString path = AppSupport::fileURL(name);
    FuzzEnvironment::writeFile(path, bytes);
    load();
    if (FuzzEnvironment::readFile(path) != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzEnvironment::bytes(data, size);
    QDir(AppSupport::baseDirectory()).removeRecursively();
    SettingsStore settings(FuzzEnvironment::scratchPath(QStringLiteral("settings.json")));

    loadKeepingTheFile(QStringLiteral("history.json"), bytes, [] {
        TranscriptionStore history;
        history.wordsTotal();
        history.streak();
    });
    loadKeepingTheFile(QStringLiteral("power-mode.json"), bytes, [] {
        PowerModeStore powerModes;
        powerModes.style(QStringLiteral("org.example.Editor"));
    });
    loadKeepingTheFile(QStringLiteral("dictionary.json"), bytes, [&settings] {
        DictionaryStore dictionary{DictationSettings(settings)};
        dictionary.apply(QStringLiteral("ein Text zum Ersetzen"));
        dictionary.llmVocabularyContext();
    });

    // These two may write a list they could read back in a cleaner form.
    FuzzEnvironment::writeFile(AppSupport::fileURL(QStringLiteral("scratchpads.json")), bytes);
    FuzzEnvironment::writeFile(AppSupport::fileURL(QStringLiteral("snippets.json")), bytes);
    {
        ScratchpadStore scratchpads(settings);
    }
    SnippetStore::load();
    return 0;
}
