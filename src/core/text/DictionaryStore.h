#pragma once

#include "core/text/CSVImportError.h"
#include "models/DictationSettings.h"
#include "storage/DictionaryEntry.h"
#include "support/Result.h"
#include "support/UnreadableFileKeeper.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The user's corrections in "dictionary.json": pairs of what speech recognition writes wrongly
// and what must stand in its place. Applied to every transcript together with the built-in
// corrections, listed in the language model's vocabulary block, learned from scratchpad edits
// when auto-learning is on, and imported from CSV files. Main thread only; every operation that
// changes the list writes the file at once.
//
// It lives in core rather than storage because it applies and lists the built-in vocabulary.
class DictionaryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<DictionaryEntry> entries READ entries WRITE setEntries NOTIFY entriesChanged)

public:
    using Row = QPair<QString, QString>; // wrong word, correct word
    // Decides whether one pair found in an edit is learned.
    using LearningFilter =
            std::function<bool(const QString &wrongWord, const QString &correctWord)>;

    // Loads the file; a missing or unusable one gives the demo list.
    explicit DictionaryStore(const DictationSettings &settings, QObject *parent = nullptr);

    QList<DictionaryEntry> entries() const { return m_entries; }
    // Replaces the list in memory only; nothing is written.
    void setEntries(const QList<DictionaryEntry> &entries);

    // Trims spaces and tabs; rejects nothing. A failed write keeps the pair in memory and emits
    // saveFailed().
    void add(const QString &wrongWord, const QString &correctWord);
    void deleteEntry(const QUuid &id);

    // Every user correction in list order, then the built-in ones: case-insensitive, also
    // inside longer words, every occurrence.
    QString apply(const QString &text) const;

    // The CUSTOM_VOCABULARY block: built-in terms, built-in corrections, then the user's lines.
    QString llmVocabularyContext() const;

    // With auto-learning on, adds the word-for-word corrections of one edit (at most five; none
    // from an edit that changes the word count) whose wrong word is new. Returns how many.
    int learn(const QString &original, const QString &edited,
              const LearningFilter &accept = LearningFilter());

    // Adds the rows of a CSV file whose wrong word is new. Returns how many. A failed write is
    // the saveFailed case, with the rows kept in memory.
    Result<int, CSVImportError> importCSV(const QString &path);
    static QList<Row> parseCSV(const QString &text);

    QString filePath() const { return m_path; }

Q_SIGNALS:
    void entriesChanged();
    // A change is in memory but not in the file; `text` is the German message to show.
    void saveFailed(const QString &text);

private:
    void load();
    // The reason the file could not be written, or none.
    std::optional<QString> persist();
    void persistOrReport();
    void append(const QString &wrongWord, const QString &correctWord);
    QSet<QString> lowerCasedWrongWords() const;

    static QStringList tokenize(const QString &text);
    static QList<Row> findLearnings(const QString &original, const QString &edited);
    static QStringList splitCSVLine(const QString &line);
    static const QList<DictionaryEntry> &mockEntries();

    DictationSettings m_settings; // copies share the settings store
    QString m_path;
    QList<DictionaryEntry> m_entries;
    UnreadableFileKeeper m_keeper;
};
