/*
 * Loads and saves the list of snippets and keeps it supplied with the built-in defaults.
 * readFile() sorts a file into missing, unusable or usable, and load() acts on that: it writes the
 * defaults, returns them without touching the file, or cleans the list that was read. Cleaning
 * drops pairs known by their hash and adds defaults whose trigger is absent; the result is written
 * back only if it differs. save() looks at an existing file again before replacing it. No list is
 * kept between calls.
 */
#include "storage/SnippetStore.h"

#include "support/AppSupport.h"
#include "support/JSONFile.h"
#include "support/JSONRecords.h"
#include "support/UnreadableFileKeeper.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

Q_LOGGING_CATEGORY(lcSnippets, "Vexlo")

const QString fileName = QStringLiteral("snippets.json");

struct DefaultPair
{
    // UTF-8 bytes with umlauts among them, which is why defaultSnippets() converts them with
    // fromUtf8().
    const char *trigger;
    const char *expansion;
};

const DefaultPair defaultPairs[] = {
        {"mfg", "Mit freundlichen Grüßen"},
        {"lg", "Liebe Grüße"},
        {"vg", "Viele Grüße"},
        {"bg", "Beste Grüße"},
        {"hzg", "Herzliche Grüße"},
        {"sgdh", "Sehr geehrte Damen und Herren,"},
        {"hihi", "Hallo zusammen,"},
        {"moin", "Moin,"},
        {"dafs", "Danke für die schnelle Rückmeldung!"},
        {"dvfa", "Danke vorab für deine Antwort."},
        {"lmw", "Lass mich wissen, ob das so passt."},
        {"kdmf", "Kann ich dir noch was schicken?"},
        {"alklar", "Alles klar, dann mach ich das so."},
        {"passt", "Passt für mich, danke!"},
        {"kvjs", "Kannst du mir den Link nochmal schicken?"},
        {"callvb", "Sollen wir das kurz callen?"},
};

// QString::trimmed() removes exactly tab, U+000A to U+000D, U+0085 and the characters of
// Zs, Zl and Zp; toLower() is the locale-independent full mapping.
QString normalizedTrigger(const QString &trigger)
{
    // " MfG " becomes "mfg". The result serves comparisons and hashes only; the stored trigger
    // keeps its spelling.
    return trigger.trimmed().toLower();
}

// Missing and Unusable must stay apart: the first lets load() create the file, the second keeps it
// from overwriting what is there.
enum class FileState { Missing, Unusable, Usable };

struct ReadOutcome
{
    // Missing is the starting value, so readFile() sets a state only for the other two outcomes.
    FileState state = FileState::Missing;
    SnippetList snippets;
    // Filled only for Unusable; save() hands it to the keeper.
    QString reason;
};

ReadOutcome readFile(const QString &path)
{
    ReadOutcome outcome;
    const auto read = JSONFile::read(path);
    if (!read) {
        if (read.error().kind() != JSONFileError::Kind::Missing) {
            outcome.state = FileState::Unusable;
            outcome.reason = read.error().detail();
        }
        return outcome;
    }
    const auto snippets = JSONRecords::decodeArray<Snippet>(read.value());
    // A file that parses as JSON but holds records that do not decode is unusable as well.
    if (!snippets) {
        outcome.state = FileState::Unusable;
        outcome.reason = snippets.error();
        return outcome;
    }
    outcome.snippets = snippets.value();
    outcome.state = FileState::Usable;
    return outcome;
}

} // namespace

SnippetList SnippetStore::defaultSnippets()
{
    SnippetList snippets;
    // Each call creates new ids, so the lists of two calls are never equal, although their texts
    // are.
    for (const DefaultPair &pair : defaultPairs)
        snippets.append(Snippet{QUuid::createUuid(), QString::fromUtf8(pair.trigger),
                                QString::fromUtf8(pair.expansion)});
    return snippets;
}

Status<JSONFileError> SnippetStore::save(const SnippetList &snippets, const QString &path)
{
    // Only the snippet manager saves over an existing file; one it could not read holds the
    // user's list in some form, so it goes aside instead of being replaced.
    if (QFileInfo::exists(path)) {
        const ReadOutcome existing = readFile(path);
        if (existing.state == FileState::Unusable) {
            // Marking and moving aside happen within this one call, so a local keeper is enough.
            // If it refuses, save() fails and the file stays as it was.
            UnreadableFileKeeper keeper(lcSnippets());
            keeper.markUnreadable(path, existing.reason);
            if (!keeper.prepareWrite())
                return Status<JSONFileError>::failure(JSONFileError(
                        JSONFileError::Kind::Write, path,
                        QStringLiteral("the unreadable file could not be kept aside")));
        }
    }

    JSONValue array = JSONValue::array();
    for (const Snippet &snippet : snippets)
        array.append(snippet.toJSON());
    return JSONFile::write(array, path, JSONFile::Formatting::PrettySortedKeys);
}

SnippetList SnippetStore::load()
{
    const QString path = AppSupport::fileURL(fileName);
    const ReadOutcome read = readFile(path);
    switch (read.state) {
    case FileState::Missing: {
        const SnippetList defaults = defaultSnippets();
        // Returns the very list that was saved, so the ids in memory match those in the file.
        if (save(defaults, path))
            return defaults;
        return defaultSnippets();
    }
    case FileState::Unusable:
        // Nothing is written here, so the unreadable file stays in place until a later save() has
        // it moved aside.
        return defaultSnippets();
    case FileState::Usable:
        break;
    }

    const SnippetList sanitized = sanitizeLoadedSnippets(read.snippets);
    // The comparison covers ids and order, so a dropped or added snippet counts as a change. An
    // unchanged list spares the write.
    if (sanitized == read.snippets)
        return sanitized;
    // Even when the cleaned list cannot be written back it is the user's list; the defaults
    // would hide every snippet they made.
    save(sanitized, path);
    return sanitized;
}

SnippetList SnippetStore::sanitizeLoadedSnippets(const SnippetList &loaded)
{
    const QSet<QString> &legacy = legacyPersonalDefaultHashes();
    SnippetList result;
    QSet<QString> triggers;
    for (const Snippet &snippet : loaded) {
        // Trigger and expansion are hashed together, so a former default whose expansion the user
        // has changed is kept. A dropped snippet does not record its trigger, and a current
        // default with that trigger can still be added below.
        if (legacy.contains(pairHash(snippet.trigger, snippet.expansion)))
            continue;
        result.append(snippet);
        // A user's own "MFG" is recorded as "mfg" and keeps the default "mfg" from being added.
        // Loaded snippets are not checked against each other, so duplicates among them stay.
        triggers.insert(normalizedTrigger(snippet.trigger));
    }
    // Defaults go behind the user's snippets. One that the user deleted has no trigger in the set
    // and is therefore added again on the next load.
    for (const Snippet &fallback : defaultSnippets()) {
        const QString trigger = normalizedTrigger(fallback.trigger);
        if (triggers.contains(trigger))
            continue;
        result.append(fallback);
        triggers.insert(trigger);
    }
    return result;
}

QString SnippetStore::pairHash(const QString &trigger, const QString &expansion)
{
    // The null character marks where the trigger ends; without it "ab" with "c" and "a" with "bc"
    // would give the same text. The expansion is trimmed but keeps its case. Changing any of this
    // would stop the fixed hashes below from matching.
    const QString text = normalizedTrigger(trigger) + QChar(0) + expansion.trimmed();
    // toHex() gives lowercase digits, and the entries in the set must be lowercase too, because
    // the lookup is exact.
    return QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

const QSet<QString> &SnippetStore::legacyPersonalDefaultHashes()
{
    // Pairs of former default lists: greetings with trailing commas, English phrases and the
    // placeholder signature, address and contact snippets.
    static const QSet<QString> hashes = {
            QStringLiteral("b5eb110512298bf1774aae64a4c02b6c970a02cf68f50dec734aa91f57640306"),
            QStringLiteral("fe54096f030095a8d07dbb9def50ab157a121ba2e7c664c216c9308cea6595a1"),
            QStringLiteral("4e38d17fe785c3164a1a7471a2006bb340a1f2aa909f914e916c2ca8751baae6"),
            QStringLiteral("ea6c1f223f6e73fb4129d0b6fd9a081ddf354cdedcee85ac509cb09d84649400"),
            QStringLiteral("e069c81f85204da6cf309dff9e86d78bc810b4c5c846ffb1432701a59d978ab3"),
            QStringLiteral("2c62446e75b7533475c9d573b5d15634efa23b295a2d77504983b4056e3d0b52"),
            QStringLiteral("4b12d82ebff70ca1dca06f11d66b3b6c326c572dd69eb10e39091262664d349e"),
            QStringLiteral("4d8f2bd81c6287ce94b5bfecf53654eb423cee2978626568cfd8e160c8cd9eab"),
            QStringLiteral("7760c9f1ca6c45d7c14a532a48ae62f5e04d3a5956a5aa69d17f0ea7903772d6"),
            QStringLiteral("977b2e55a3abaf7413192907dcd15d3d14d357858cfa033405126901faf18286"),
            QStringLiteral("9ff42ab619833332116e7310f49f4ab2a2ae5d17b204d06482356da9e8c1e936"),
            QStringLiteral("79141a75a554bcbea352ed1ea3bc28f641555b58161e3255ca7dfeccd09fe6ab"),
            QStringLiteral("68b76206457c838f14549ecf8326049fc46a3fa5e8733ca38daec37f02711f1d"),
            QStringLiteral("ad3a047a570062b1ad3fc21b9df25a7b7725ef7c23113ae3dd5df6a5ea278a91"),
            QStringLiteral("d984d7365103be4bbc40342da53265e089841eb6d02339becb163bebb38ca7f0"),
            QStringLiteral("8460ff9d5e0fa5b5a34170720a678080229c60778eb09d4dbdec00b5813f1b47"),
            QStringLiteral("b73f654d235e7387238b7ee9bea585882153c8266bc4c47b0d40a5a6d484ff72"),
            QStringLiteral("63967256d00088e8df0ab7031d8fc44434b29a39a8124c0aacfce82b369e06ea"),
            QStringLiteral("ac1e1d9f9e35bf768dfddfd7e9e293ac3a6dc2b7acc097088bfdf9d7d67702d3"),
            QStringLiteral("7578c7186b1acb4cbb0599a13924cc5c8846e73cc6d28dada5023ca0d042b5d5"),
    };
    // The set is built on the first call and lives until the program ends, so callers may hold the
    // reference.
    return hashes;
}
