/*
 * Keeps the user's list of correction pairs, applies it to transcripts and describes it to the
 * language model. The list is loaded on construction, and a demo list stands in when the file
 * cannot be used. Adding, deleting, learning and importing change the list in memory first, then
 * emit entriesChanged() and write the whole list to disk. A failed write does not undo the change:
 * importCSV() returns the failure, the others emit saveFailed(). Learning and importing both skip
 * wrong words that already had an entry when the call began.
 */
#include "core/text/DictionaryStore.h"

#include "core/text/DefaultVocabulary.h"
#include "support/AppSupport.h"
#include "support/JSONFile.h"
#include "support/JSONRecords.h"
#include "support/Logging.h"
#include "support/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace {

Q_LOGGING_CATEGORY(lcDictionary, "Vexlo")

constexpr int maximumLearnings = 5;
// Counted in characters of the misheard word: "der" with 3 is skipped, "Haus" with 4 can be
// learned.
constexpr qsizetype shortestLearnedWord = 4;
// How many leading characters both words must share, ignoring case, for a change to count as a
// correction and not as another word.
constexpr qsizetype sharedBeginning = 3;

// Composed and decomposed forms of a character count as equal when a correction is searched.
QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

DictionaryStore::DictionaryStore(const DictationSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings),
      m_path(AppSupport::fileURL(QStringLiteral("dictionary.json"))), m_keeper(lcDictionary())
{
    load();
}

// Replaces the list in memory and writes nothing; the next persist() stores it. An equal list
// returns without a signal, so a listener that hands the same list back causes no loop. Ids are
// compared too, so equal words under new ids count as a change.
void DictionaryStore::setEntries(const QList<DictionaryEntry> &entries)
{
    const auto same = [](const DictionaryEntry &left, const DictionaryEntry &right) {
        return left.id == right.id && left.wrongWord == right.wrongWord
                && left.correctWord == right.correctWord;
    };
    if (std::equal(m_entries.cbegin(), m_entries.cend(), entries.cbegin(), entries.cend(), same))
        return;
    m_entries = entries;
    Q_EMIT entriesChanged();
}

void DictionaryStore::add(const QString &wrongWord, const QString &correctWord)
{
    append(Text::trimSpacesAndTabs(wrongWord), Text::trimSpacesAndTabs(correctWord));
    Q_EMIT entriesChanged();
    persistOrReport();
}

void DictionaryStore::deleteEntry(const QUuid &id)
{
    // A copy: `id` may be an element of the list that removing reshapes.
    const QUuid target = id;
    // The signal depends on a removal, but the write below happens either way, which also retries
    // a save that failed earlier.
    if (m_entries.removeIf([&target](const DictionaryEntry &entry) { return entry.id == target; })
        > 0)
        Q_EMIT entriesChanged();
    persistOrReport();
}

// The pairs run one after another, each on the result of the one before, so their order matters.
// With the demo list "vexlow" first becomes "Vexlow" through the pair for "vexlo", and the later
// pair for "vexlow", which ignores case, makes it "Vexlo".
QString DictionaryStore::apply(const QString &text) const
{
    QString result = composed(text);
    for (const DictionaryEntry &entry : m_entries) {
        // An empty search text would match between all characters and insert the correct word
        // there, so entries without a wrong word are passed over.
        if (!entry.wrongWord.isEmpty())
            result.replace(composed(entry.wrongWord), entry.correctWord, Qt::CaseInsensitive);
    }
    // The built-in pairs come last and so also act on words that the user's pairs have just
    // inserted.
    for (const DefaultVocabulary::Correction &correction : DefaultVocabulary::corrections())
        result.replace(correction.wrong, correction.correct, Qt::CaseInsensitive);
    return result;
}

// Builds one line for each term or pair, built-in ones first and the user's last. The user's
// entries are walked first because their lower-cased words decide which built-in lines are
// dropped.
QString DictionaryStore::llmVocabularyContext() const
{
    QStringList userLines;
    QSet<QString> correctWords;
    QSet<QString> wrongWords;
    for (const DictionaryEntry &entry : m_entries) {
        correctWords.insert(entry.correctWord.toLower());
        wrongWords.insert(entry.wrongWord.toLower());
        if (entry.wrongWord.isEmpty() && entry.correctWord.isEmpty())
            continue;
        // An entry without a wrong word is listed as a plain term, the others as "wrong ->
        // correct".
        userLines.append(entry.wrongWord.isEmpty()
                                 ? entry.correctWord
                                 : entry.wrongWord + QStringLiteral(" -> ") + entry.correctWord);
    }

    QStringList lines;
    for (const QString &term : DefaultVocabulary::terms()) {
        if (!correctWords.contains(term.toLower()))
            lines.append(term);
    }
    // A user's pair for the same wrong word replaces the built-in line, so the model is not given
    // two corrections for one word.
    for (const DefaultVocabulary::Correction &correction : DefaultVocabulary::corrections()) {
        if (!wrongWords.contains(correction.wrong.toLower()))
            lines.append(correction.wrong + QStringLiteral(" -> ") + correction.correct);
    }
    lines.append(userLines);
    return lines.join(QLatin1Char('\n'));
}

// Compares a text with the user's edited version and adds the word corrections found. Returns how
// many were added, 0 when learning is switched off. An empty filter accepts each pair.
int DictionaryStore::learn(const QString &original, const QString &edited,
                           const LearningFilter &accept)
{
    if (!m_settings.autoLearnEnabled())
        return 0;
    const QList<Row> pairs = findLearnings(original, edited);
    if (pairs.isEmpty())
        return 0;

    const QSet<QString> known = lowerCasedWrongWords();
    int added = 0;
    for (const Row &pair : pairs) {
        // Existing entries are not overridden, and the filter is not asked about words that are
        // already known.
        if (known.contains(pair.first.toLower()))
            continue;
        if (accept && !accept(pair.first, pair.second))
            continue;
        append(pair.first, pair.second);
        ++added;
    }
    if (added > 0) {
        Q_EMIT entriesChanged();
        persistOrReport();
    }
    return added;
}

// Success carries the number of rows added. That can be 0 when the rows were known or incomplete,
// and then nothing is emitted or written.
Result<int, CSVImportError> DictionaryStore::importCSV(const QString &path)
{
    using Outcome = Result<int, CSVImportError>;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(CSVImportError::readFailed(file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so without this test a partly read file
    // would be imported as if complete.
    if (file.error() != QFileDevice::NoError)
        return Outcome::failure(CSVImportError::readFailed(file.errorString()));

    // The decoder drops a leading byte-order mark, which would otherwise hide a header.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Latin-1 gives each byte a character, so this fallback cannot fail. A single byte 0xFC,
    // invalid in UTF-8, becomes "ü".
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);

    const QList<Row> rows = parseCSV(text);
    if (rows.isEmpty())
        return Outcome::failure(CSVImportError::noRowsFound());

    const QSet<QString> known = lowerCasedWrongWords();
    int added = 0;
    for (const Row &row : rows) {
        const QString wrongWord = Text::trimSpacesAndTabs(row.first);
        const QString correctWord = Text::trimSpacesAndTabs(row.second);
        if (wrongWord.isEmpty() || correctWord.isEmpty() || known.contains(wrongWord.toLower()))
            continue;
        append(wrongWord, correctWord);
        ++added;
    }
    if (added > 0) {
        Q_EMIT entriesChanged();
        // The failure goes back to the caller and not through the saveFailed() signal; the added
        // rows stay in the list.
        if (const std::optional<QString> failure = persist())
            return Outcome::failure(CSVImportError::saveFailed(*failure));
    }
    return added;
}

QList<DictionaryStore::Row> DictionaryStore::parseCSV(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak, Qt::SkipEmptyParts);
    QList<Row> rows;
    for (qsizetype position = 0; position < lines.size(); ++position) {
        const QString line = Text::trimSpacesAndTabs(lines.at(position));
        if (line.isEmpty())
            continue;
        const QStringList fields = splitCSVLine(line);
        // A pair needs two fields; further fields on the line are ignored.
        if (fields.size() < 2)
            continue;
        // Only the first non-empty line can be a header. "Falsch;Richtig" is skipped there in any
        // letter case, while the same words further down are taken as a pair.
        if (position == 0) {
            const QString first = fields.at(0).toLower();
            const QString second = fields.at(1).toLower();
            if ((first == QLatin1String("wrong") || first == QLatin1String("falsch"))
                && (second == QLatin1String("correct") || second == QLatin1String("richtig")))
                continue;
        }
        rows.append({fields.at(0), fields.at(1)});
    }
    return rows;
}

// Fills the list without emitting entriesChanged(); it runs in the constructor, before anyone can
// connect.
void DictionaryStore::load()
{
    // Missing or unusable: the demo list, silently; an unusable file is kept aside later.
    m_entries = mockEntries();
    const auto array = m_keeper.readArray(m_path);
    if (!array)
        return;
    const auto entries = JSONRecords::decodeArray<DictionaryEntry>(*array);
    if (!entries) {
        // The demo list stays in place as a whole, and the mark lets prepareWrite() deal with the
        // file before the first save.
        m_keeper.markUnreadable(m_path, entries.error());
        return;
    }
    m_entries = entries.value();
}

// Returns the reason for a failure, or nothing on success. When the unreadable file cannot be
// moved aside, it stops before writing, since the write would destroy that file's content.
std::optional<QString> DictionaryStore::persist()
{
    // The list stays in memory either way; the next successful write stores all of it.
    if (!m_keeper.prepareWrite())
        return QStringLiteral("die unlesbare Datei %1 konnte nicht beiseitegelegt werden")
                .arg(QFileInfo(m_path).fileName());
    JSONValue array = JSONValue::array();
    for (const DictionaryEntry &entry : std::as_const(m_entries))
        array.append(entry.toJSON());
    const Status<JSONFileError> written =
            JSONFile::write(array, m_path, JSONFile::Formatting::PrettySortedKeys);
    if (!written)
        return written.error().userText();
    return std::nullopt;
}

void DictionaryStore::persistOrReport()
{
    if (const std::optional<QString> failure = persist()) {
        Log::warning(lcDictionary(), QStringLiteral("dictionary not saved: ") + *failure);
        Q_EMIT saveFailed(CSVImportError::saveFailedText(*failure));
    }
}

// Gives the entry a new id but neither emits nor saves. The callers do that once after their loop,
// so a batch costs one signal and one write.
void DictionaryStore::append(const QString &wrongWord, const QString &correctWord)
{
    m_entries.append(DictionaryEntry{QUuid::createUuid(), wrongWord, correctWord});
}

QSet<QString> DictionaryStore::lowerCasedWrongWords() const
{
    QSet<QString> words;
    for (const DictionaryEntry &entry : m_entries)
        words.insert(entry.wrongWord.toLower());
    return words;
}

// Splits at everything that is not a letter or digit, so "whisper.cpp, v2" gives "whisper", "cpp"
// and "v2". It walks code points, not UTF-16 units, so that letters beyond U+FFFF stay whole.
QStringList DictionaryStore::tokenize(const QString &text)
{
    QStringList tokens;
    QString token;
    for (const char32_t codePoint : text.toUcs4()) {
        // A combining mark belongs to the letter before it (a decomposed umlaut).
        if (QChar::isLetterOrNumber(codePoint) || (!token.isEmpty() && QChar::isMark(codePoint))) {
            token += QString::fromUcs4(&codePoint, 1);
        } else if (!token.isEmpty()) {
            tokens.append(token);
            token.clear();
        }
    }
    if (!token.isEmpty())
        tokens.append(token);
    return tokens;
}

QList<DictionaryStore::Row> DictionaryStore::findLearnings(const QString &original,
                                                           const QString &edited)
{
    const QStringList before = tokenize(original);
    const QStringList after = tokenize(edited);
    // Words are compared by position, which makes sense only when both texts have the same number
    // of them; an inserted or removed word would shift the rest.
    if (before.size() != after.size() || before.isEmpty())
        return {};

    QList<Row> pairs;
    for (qsizetype position = 0; position < before.size(); ++position) {
        const QString &wrongWord = before.at(position);
        const QString &correctWord = after.at(position);
        if (wrongWord == correctWord || Text::characterCount(wrongWord) < shortestLearnedWord)
            continue;
        const QString wrongLower = wrongWord.toLower();
        const QString correctLower = correctWord.toLower();
        // A change of letter case alone passes. Otherwise the beginnings decide: "Githab" to
        // "Github" shares "git" and is learned, "Hund" to "Katze" is not.
        if (wrongLower != correctLower
            && Text::leadingCharacters(wrongLower, sharedBeginning)
                    != Text::leadingCharacters(correctLower, sharedBeginning))
            continue;
        // Five pairs are still returned; the sixth discards them all.
        pairs.append({wrongWord, correctWord});
        // More changes than a correction makes: a rewrite teaches nothing.
        if (pairs.size() > maximumLearnings)
            return {};
    }
    return pairs;
}

// Comma and semicolon both separate fields, except between quotes, and the quotes themselves are
// dropped: "a;b",c gives a;b and c.
QStringList DictionaryStore::splitCSVLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar character : line) {
        if (character == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (character == QLatin1Char(',') || character == QLatin1Char(';'))) {
            fields.append(Text::trimSpacesAndTabs(field));
            field.clear();
        } else {
            field += character;
        }
    }
    // The last field has no separator after it, so it is added here. The result thus has at least
    // one field, and "a," gives "a" and an empty one.
    fields.append(Text::trimSpacesAndTabs(field));
    return fields;
}

// Built on first use and then shared, so the demo entries keep the same ids for as long as the
// program runs.
const QList<DictionaryEntry> &DictionaryStore::mockEntries()
{
    static const QList<DictionaryEntry> entries = [] {
        const QList<Row> pairs = {
                {QStringLiteral("whisper"), QStringLiteral("Whisper")},
                {QStringLiteral("whisper cpp"), QStringLiteral("whisper.cpp")},
                {QStringLiteral("parakeet"), QStringLiteral("Parakeet")},
                {QStringLiteral("vexlo"), QStringLiteral("Vexlo")},
                {QStringLiteral("vexlow"), QStringLiteral("Vexlo")},
                {QStringLiteral("qtquick"), QStringLiteral("QtQuick")},
                {QStringLiteral("qt quick"), QStringLiteral("QtQuick")},
                {QStringLiteral("typescript"), QStringLiteral("TypeScript")},
                {QStringLiteral("type script"), QStringLiteral("TypeScript")},
                {QStringLiteral("macos"), QStringLiteral("macOS")},
                {QStringLiteral("mac os"), QStringLiteral("macOS")},
                {QStringLiteral("xcode"), QStringLiteral("Xcode")},
                {QStringLiteral("github"), QStringLiteral("GitHub")},
                {QStringLiteral("gitlab"), QStringLiteral("GitLab")},
                {QStringLiteral("anthropic"), QStringLiteral("Anthropic")},
        };
        QList<DictionaryEntry> list;
        for (const Row &pair : pairs)
            list.append(DictionaryEntry{QUuid::createUuid(), pair.first, pair.second});
        return list;
    }();
    return entries;
}
