/*
 * Builds two lookups from the snippet list and answers each text from them. update() fills a hash
 * for texts that are a trigger as a whole and a sorted list for triggers inside a longer text;
 * expand() tries the hash first and the list only when that fails. Trigger keys and the whole-text
 * lookup both go through normalize(), so they compare in the same form. Before the first update(),
 * expand() returns its text unchanged.
 */
#include "core/text/SnippetEngine.h"

#include "support/Text.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isTrimmed(QChar character)
{
    static const QString punctuation = QStringLiteral(".,!?;:\u2026\"'");
    return character.isSpace() || punctuation.contains(character);
}

} // namespace

QString SnippetEngine::normalize(const QString &text)
{
    const QString lower = text.toLower();
    qsizetype begin = 0;
    qsizetype end = lower.size();
    while (begin < end && isTrimmed(lower.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(lower.at(end - 1)))
        --end;
    return lower.mid(begin, end - begin);
}

void SnippetEngine::update(const SnippetList &snippets)
{
    m_snippets.clear();
    m_orderedTriggers.clear();
    for (const Snippet &snippet : snippets) {
        const QString key = normalize(snippet.trigger);
        // Of several snippets with the same normalised trigger, the first one wins a whole-text
        // match.
        if (!m_snippets.contains(key))
            m_snippets.insert(key, snippet.expansion);
        // With an empty trigger the pattern in expand() would match an empty position and insert
        // the expansion there.
        if (!key.isEmpty())
            m_orderedTriggers.append({key, snippet.expansion});
    }
    std::stable_sort(m_orderedTriggers.begin(), m_orderedTriggers.end(),
                     [](const auto &left, const auto &right) {
                         return Text::characterCount(left.first)
                                 > Text::characterCount(right.first);
                     });
}

QString SnippetEngine::expand(const QString &text) const
{
    const auto whole = m_snippets.constFind(normalize(text));
    if (whole != m_snippets.constEnd())
        return whole.value();
    if (m_orderedTriggers.isEmpty())
        return text;

    QString result = text;
    for (const auto &[trigger, expansion] : m_orderedTriggers) {
        // Letters and digits of any script block a match on either side: "mfg" is found in "mfg,
        // danke" but not in "mfgx".
        const QRegularExpression pattern(QStringLiteral("(?<![\\p{L}\\p{N}])")
                                                 + QRegularExpression::escape(trigger)
                                                 + QStringLiteral("(?![\\p{L}\\p{N}])"),
                                         QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = pattern.match(result);
        if (match.hasMatch())
            // Inserted as it stands: "$1" or "\" in an expansion are text, not references.
            result.replace(match.capturedStart(), match.capturedLength(), expansion);
    }
    return result;
}
