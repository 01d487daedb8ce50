// A CSV file imported into the dictionary.
#include "FuzzEnvironment.h"
#include "core/text/DictionaryStore.h"
#include "support/AppSupport.h"
#include "support/SettingsStore.h"

#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString csv = FuzzEnvironment::inputFile(QStringLiteral("import.csv"), data, size);
    // Without this, entries saved by an earlier input would carry over into this one.
    QFile::remove(AppSupport::fileURL(QStringLiteral("dictionary.json")));
    SettingsStore settings(FuzzEnvironment::scratchPath(QStringLiteral("settings.json")));
    DictionaryStore dictionary{DictationSettings(settings)};
    const qsizetype before = dictionary.entries().size();
    const Result<int, CSVImportError> imported = dictionary.importCSV(csv);
    // The reported number has to match the growth: 3 entries before and 2 imported make 5. A
    // refused import is not checked further.
    if (imported && dictionary.entries().size() != before + imported.value())
        std::abort();
    dictionary.apply(QStringLiteral("ein Text zum Ersetzen"));
    return 0;
}
