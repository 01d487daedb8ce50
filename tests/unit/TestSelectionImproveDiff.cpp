// The word diff behind the improve panel's before-and-after view.

#include "core/selection/improve/SelectionImproveDiff.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// "=word" for a kept word, "~word" for a changed one.
QStringList written(const QList<SelectionDiffToken> &tokens)
{
    // Whatever is not `same` gets "~", so a word gone from the before text and one new in the
    // after text look alike here. The list a token stands in tells which of the two it is.
    QStringList result;
    for (const SelectionDiffToken &token : tokens)
        result.append((token.kind == SelectionDiffToken::Kind::same ? QStringLiteral("=")
                                                                    : QStringLiteral("~"))
                      + token.word);
    return result;
}

// The words in token order with their marks dropped, so that a caller can tell whether the diff
// lost, doubled or moved a word.
QStringList wordsOf(const QList<SelectionDiffToken> &tokens)
{
    QStringList result;
    for (const SelectionDiffToken &token : tokens)
        result.append(token.word);
    return result;
}

// Taken from the before and the after tokens of one result, these two lists have to be equal.
QStringList keptWords(const QList<SelectionDiffToken> &tokens)
{
    QStringList result;
    for (const SelectionDiffToken &token : tokens) {
        if (token.kind == SelectionDiffToken::Kind::same)
            result.append(token.word);
    }
    return result;
}

// The length of a longest common subsequence, by the textbook table.
qsizetype lcsLength(const QStringList &a, const QStringList &b)
{
    // Cell [i][j] holds the length for the first i words of a and the first j of b. Row 0 and
    // column 0 stand for an empty side and keep the zeros they are built with, so an empty list
    // gives 0 without entering the loops.
    std::vector<std::vector<qsizetype>> table(std::size_t(a.size() + 1),
                                              std::vector<qsizetype>(std::size_t(b.size() + 1)));
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            auto &cell = table[std::size_t(i)][std::size_t(j)];
            // Equal words extend the pair of shorter prefixes, otherwise the better of leaving out
            // one last word counts. For "a b" and "b a", cells [1][2] and [2][1] are both 1, and
            // since "b" and "a" differ, [2][2] takes their maximum: 1.
            cell = a.at(i - 1) == b.at(j - 1) ? table[std::size_t(i - 1)][std::size_t(j - 1)] + 1
                                              : std::max(table[std::size_t(i - 1)][std::size_t(j)],
                                                         table[std::size_t(i)][std::size_t(j - 1)]);
        }
    }
    return table[std::size_t(a.size())][std::size_t(b.size())];
}

} // namespace

// Two kinds of check: fixed rows whose longest common subsequence is unique, so that the exact
// marks can be written down, and random texts, where several answers may be right and only the
// properties of a correct one are tested.
class TestSelectionImproveDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksTheChangedWords_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("beforeTokens");
        QTest::addColumn<QStringList>("afterTokens");

        QTest::newRow("identical texts")
                << QStringLiteral("Hallo schöne Welt") << QStringLiteral("Hallo schöne Welt")
                << QStringList{"=Hallo", "=schöne", "=Welt"}
                << QStringList{"=Hallo", "=schöne", "=Welt"};
        QTest::newRow("empty before") << QString() << QStringLiteral("Hallo Welt") << QStringList()
                                      << QStringList{"~Hallo", "~Welt"};
        // White space alone gives no token at all, the same as an empty text.
        QTest::newRow("only white space before")
                << QStringLiteral(" \n\t ") << QStringLiteral("Hallo") << QStringList()
                << QStringList{"~Hallo"};
        QTest::newRow("empty after") << QStringLiteral("Hallo Welt") << QString()
                                     << QStringList{"~Hallo", "~Welt"} << QStringList();
        QTest::newRow("both empty") << QString() << QString() << QStringList() << QStringList();
        // A no-break space, a tab and a line separator split words like a blank does, and runs or
        // white space at the ends leave no empty tokens.
        QTest::newRow("only the white space differs")
                << QStringLiteral("  Hallo   liebe\nWelt ")
                << QStringLiteral("Hallo\u00A0liebe\tWelt\u2028")
                << QStringList{"=Hallo", "=liebe", "=Welt"}
                << QStringList{"=Hallo", "=liebe", "=Welt"};
        QTest::newRow("one word replaced in the middle")
                << QStringLiteral("Das ist gut so") << QStringLiteral("Das ist schön so")
                << QStringList{"=Das", "=ist", "~gut", "=so"}
                << QStringList{"=Das", "=ist", "~schön", "=so"};
        // Keeping "first second" saves two words, keeping "third" only one. So "third" is marked
        // on both sides although both texts contain it.
        QTest::newRow("the last word moves to the front")
                << QStringLiteral("first second third") << QStringLiteral("third first second")
                << QStringList{"=first", "=second", "~third"}
                << QStringList{"~third", "=first", "=second"};
        // Words are compared whole: the added full stop makes "Welt." another word than "Welt".
        QTest::newRow("punctuation stays with its word")
                << QStringLiteral("Hallo Welt") << QStringLiteral("Hallo Welt.")
                << QStringList{"=Hallo", "~Welt"} << QStringList{"=Hallo", "~Welt."};
    }

    void marksTheChangedWords()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, beforeTokens);
        QFETCH(QStringList, afterTokens);

        const SelectionImproveDiff::Result result = SelectionImproveDiff::compute(before, after);
        QCOMPARE(written(result.beforeTokens), beforeTokens);
        QCOMPARE(written(result.afterTokens), afterTokens);
    }

    // Any minimal script will do, as long as the kept words are a longest common subsequence.
    void keepsALongestCommonSubsequence()
    {
        // Only four different words, so that repeats are frequent and many pairs have more than
        // one longest common subsequence.
        const QStringList alphabet{"a", "b", "c", "d"};
        // The fixed seed gives the same texts on every run, so a failing round comes back.
        QRandomGenerator random(27);
        const auto text = [&] {
            QStringList words;
            // Draws 0 to 8 once, before the first pass, so empty texts occur as well.
            for (int count = random.bounded(9); count > 0; --count)
                words.append(alphabet.at(random.bounded(qsizetype(alphabet.size()))));
            return words;
        };
        for (int round = 0; round < 2000; ++round) {
            const QStringList before = text();
            const QStringList after = text();
            const SelectionImproveDiff::Result result = SelectionImproveDiff::compute(
                    before.join(QLatin1Char(' ')), after.join(QLatin1Char(' ')));
            const QString context = before.join(QLatin1Char(' ')) + QStringLiteral(" | ")
                    + after.join(QLatin1Char(' '));

            // Every word has to come back once and in its place, whatever its mark. Together with
            // the equality of the kept words below, this proves that they are a common subsequence
            // of both texts; the length check then proves that there is no longer one.
            QVERIFY2(wordsOf(result.beforeTokens) == before, qPrintable(context));
            QVERIFY2(wordsOf(result.afterTokens) == after, qPrintable(context));
            const QStringList keptBefore = keptWords(result.beforeTokens);
            QVERIFY2(keptBefore == keptWords(result.afterTokens), qPrintable(context));
            QVERIFY2(keptBefore.size() == lcsLength(before, after), qPrintable(context));
        }
    }
};

QTEST_GUILESS_MAIN(TestSelectionImproveDiff)
#include "TestSelectionImproveDiff.moc"
