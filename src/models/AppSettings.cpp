/*
 * Builds the settings keys that belong to a provider, a task or both, and turns stored or missing
 * values into usable ones. The key builders append raw values to fixed prefixes, so changing
 * either leaves values stored under the old key unread. The name functions share two helpers: one
 * splits at white space, the other cuts without breaking a visible character.
 */
#include "models/AppSettings.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

// Splits at runs of white space (Unicode, line breaks included), dropping empty pieces.
QStringList words(const QString &text)
{
    QStringList pieces;
    QString current;
    for (const QChar character : text) {
        if (character.isSpace()) {
            if (!current.isEmpty())
                pieces.append(current);
            current.clear();
        } else {
            current.append(character);
        }
    }
    // The loop stores a piece only on reaching white space, so a last word that ends with the text
    // is added here.
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

// The first count characters as a reader sees them (grapheme clusters).
QString leadingCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        // The finder gives -1 once the text is used up, so a short or empty text comes back whole.
        // With count 1, an "e" followed by a combining accent has its first boundary at 2, and
        // both code units are kept.
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

namespace AppSettings {

QString llmModel(LLMProviderKind provider, LLMTask task)
{
    return QStringLiteral("llm_model_") + rawValue(provider) + QLatin1Char('_') + rawValue(task);
}

QString llmEffort(LLMProviderKind provider, LLMTask task)
{
    return QStringLiteral("llm_effort_") + rawValue(provider) + QLatin1Char('_') + rawValue(task);
}

QString llmBaseURL(LLMProviderKind provider)
{
    return QStringLiteral("llm_base_url_") + rawValue(provider);
}

QString llmLiveModels(LLMProviderKind provider)
{
    return QStringLiteral("llm_live_models_") + rawValue(provider);
}

QString llmProvider(LLMTask task)
{
    return QStringLiteral("llm_provider_") + rawValue(task);
}

QSet<QString> supportedGroqModels()
{
    return {QStringLiteral("openai/gpt-oss-20b"), QStringLiteral("openai/gpt-oss-120b"),
            QStringLiteral("qwen/qwen3.8-27b")};
}

QString normalizedGroqModel(const std::optional<QString> &id)
{
    const QString trimmed = id.value_or(QString()).trimmed();
    // The comparison is case-sensitive: "QWEN/qwen3.8-27b" is not in the set and gives the
    // default.
    return supportedGroqModels().contains(trimmed) ? trimmed : QStringLiteral("openai/gpt-oss-20b");
}

QString normalizedProfileDisplayName(const std::optional<QString> &name)
{
    const QString joined = words(name.value_or(QString())).join(u' ');
    if (joined.isEmpty())
        return QStringLiteral("User");
    // The cut follows the joining, so a run of blanks counts as one of the 80 characters.
    return leadingCharacters(joined, 80);
}

QString profileInitials(const std::optional<QString> &name)
{
    const QString normalized = normalizedProfileDisplayName(name);
    QString initials;
    const QStringList pieces = words(normalized);
    // " ada  king lovelace" is normalized to "ada king lovelace" and gives "ak", then "AK"; a
    // single word gives one letter.
    for (qsizetype index = 0; index < qMin<qsizetype>(2, pieces.size()); ++index)
        initials += leadingCharacters(pieces.at(index), 1);
    if (initials.isEmpty())
        initials = leadingCharacters(normalized, 2);
    return initials.toUpper();
}

} // namespace AppSettings
