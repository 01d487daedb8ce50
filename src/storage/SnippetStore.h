#pragma once

#include "storage/Snippet.h"
#include "support/JSONFileError.h"
#include "support/Result.h"

#include <QSet>
#include <QString>

// Load and save of "snippets.json" and the built-in default snippets. There is no store object:
// the list in use lives with its users, and whoever changes it writes the whole list back.
class SnippetStore
{
public:
    SnippetStore() = delete;

    // The sixteen built-in snippets in their order; every call gives new identifiers.
    static SnippetList defaultSnippets();

    // Writes the list pretty-printed with sorted keys. An existing file that is not a readable
    // snippet list is kept aside first; when that is impossible, nothing is written.
    static Status<JSONFileError> save(const SnippetList &snippets, const QString &path);

    // The list of "snippets.json", never failing: a missing file is seeded with the defaults; a
    // loaded list loses the entries of former default lists and gains every default whose trigger
    // it lacks, and is written back when that changed it. An unusable file gives the defaults and
    // stays as it is.
    static SnippetList load();

private:
    static SnippetList sanitizeLoadedSnippets(const SnippetList &loaded);
    static QString pairHash(const QString &trigger, const QString &expansion);
    static const QSet<QString> &legacyPersonalDefaultHashes();
};
