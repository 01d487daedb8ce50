/*
 * Checks how abbreviations in a dictated text are replaced by their expansions. Each row of the
 * table gives a snippet list, a text and the result; the test loads the list with update() and
 * compares what expand() returns. The rows cover two paths: a dictation that consists of nothing
 * but a trigger, and a trigger found between word boundaries inside a longer text. A last test
 * shows that a second update() leaves nothing of the first.
 */
#include "core/text/SnippetEngine.h"

#include <QTest>

namespace {

using Pair = QPair<QString, QString>;

SnippetList snippetsOf(const QList<Pair> &pairs)
{
    SnippetList snippets;
    for (const Pair &pair : pairs)
        snippets.append(Snippet{QUuid::createUuid(), pair.first, pair.second});
    return snippets;
}

const QList<Pair> greetings = {{"mfg", "Mit freundlichen Grüßen"}, {"lg", "Liebe Grüße"}};

} // namespace

class TestSnippetEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expand_data()
    {
        QTest::addColumn<QList<Pair>>("snippets");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // When the whole dictation is the trigger, the punctuation around it goes too. Inside a
        // longer text it stays, as the exclamation mark does in the row about the longer trigger.
        QTest::newRow("whole dictation, any case, full stop dropped") << greetings << "MfG."
                                                                      << "Mit freundlichen Grüßen";
        QTest::newRow("whole dictation with blanks and quotes") << greetings << "  \"lg!\" \n"
                                                                << "Liebe Grüße";
        QTest::newRow("at the end after a comma") << greetings << "Danke für alles, mfg"
                                                  << "Danke für alles, Mit freundlichen Grüßen";
        QTest::newRow("followed by a letter") << greetings << "Das mfgx bleibt."
                                              << "Das mfgx bleibt.";
        QTest::newRow("preceded by a digit") << greetings << "Code 3mfg bleibt."
                                             << "Code 3mfg bleibt.";
        QTest::newRow("letters of other scripts are no boundary") << greetings << "ämfg und mfgß"
                                                                  << "ämfg und mfgß";
        // A regular expression's \b counts the underscore as a word character and would find no
        // boundary here, so boundaries depend on letters and digits only.
        QTest::newRow("underscores and symbols are boundaries") << greetings << "x _mfg_ y"
                                                                << "x _Mit freundlichen Grüßen_ y";
        QTest::newRow("first occurrence only") << greetings << "mfg und mfg"
                                               << "Mit freundlichen Grüßen und mfg";
        // The shorter trigger is listed first on purpose. Were it applied first, the result would
        // be "Also bis dann morgen!".
        QTest::newRow("the longer trigger wins")
                << QList<Pair>{{"bis", "bis dann"}, {"bis morgen", "Schönen Abend"}}
                << "Also bis morgen!"
                << "Also Schönen Abend!";
        // Each snippet replaces one occurrence. The first turns the text into "0301234 oder tel",
        // and the second then finds the remaining "tel", so snippets with equal triggers must keep
        // their list order.
        QTest::newRow("one trigger twice: the earlier replaces first")
                << QList<Pair>{{"tel", "0301234"}, {"TEL", "0309876"}} << "tel oder tel"
                << "0301234 oder 0309876";
        QTest::newRow("one trigger twice: whole dictation uses the earlier")
                << QList<Pair>{{"tel", "0301234"}, {"TEL", "0309876"}} << "Tel."
                << "0301234";
        // The trigger loses its outer punctuation and is searched as "z.B", so the last full stop
        // of "z.B." in the text is not part of the match and follows the expansion.
        QTest::newRow("abbreviation keeps its final full stop in a sentence")
                << QList<Pair>{{"z.B.", "zum Beispiel"}} << "Das geht z.B. so"
                << "Das geht zum Beispiel. so";
        QTest::newRow("the inner full stop is literal")
                << QList<Pair>{{"z.B.", "zum Beispiel"}} << "Das geht zxB so"
                << "Das geht zxB so";
        QTest::newRow("non-ASCII letters match in any case")
                << QList<Pair>{{"öl", "Olivenöl"}} << "Bitte ÖL kaufen"
                << "Bitte Olivenöl kaufen";
        // As a replacement pattern, \0 would insert the matched text, so the expansion must not be
        // read as one.
        QTest::newRow("expansions are inserted literally")
                << QList<Pair>{{"pfad", "C:\\Users\\$1 \\0 $&"}} << "Der pfad hier"
                << "Der C:\\Users\\$1 \\0 $& hier";
        // Read as a pattern, a+b would match "aab" and miss the "a+b" that is meant.
        QTest::newRow("regular-expression characters in a trigger are literal")
                << QList<Pair>{{"a+b", "Summe"}} << "x a+b y aab"
                << "x Summe y aab";
        // Longer triggers run first, and each later one searches the text as changed so far:
        // "gruss" gives "lg Anna", in which "lg" is then replaced.
        QTest::newRow("inserted text is matched by a later, shorter trigger")
                << QList<Pair>{{"gruss", "lg Anna"}, {"lg", "Liebe Grüße"}} << "Zum Schluss gruss"
                << "Zum Schluss Liebe Grüße Anna";
        QTest::newRow("a trigger that normalises to empty never matches inside text")
                << QList<Pair>{{" ... ", "Punkte"}} << "Warte ... ja"
                << "Warte ... ja";
        // Both " ... " and "?!" are empty once blanks and punctuation are stripped, so they are
        // equal as whole dictations.
        QTest::newRow("but it expands a dictation that normalises to empty")
                << QList<Pair>{{" ... ", "Punkte"}} << "?!"
                << "Punkte";
        // With no snippets the text comes back untouched, with its outer blanks and full stop.
        QTest::newRow("no snippets") << QList<Pair>{} << " mfg. "
                                     << " mfg. ";
        QTest::newRow("no snippets, empty dictation") << QList<Pair>{} << ""
                                                      << "";
    }

    void expand()
    {
        QFETCH(QList<Pair>, snippets);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        SnippetEngine engine;
        engine.update(snippetsOf(snippets));
        QCOMPARE(engine.expand(text), expected);
    }

    void updateReplacesTheWholeList()
    {
        SnippetEngine engine;
        engine.update(snippetsOf(greetings));
        engine.update(snippetsOf({{"vg", "Viele Grüße"}}));
        // "mfg" stays as it is because the second list no longer has it.
        QCOMPARE(engine.expand("mfg und vg"), QStringLiteral("mfg und Viele Grüße"));
    }
};

QTEST_GUILESS_MAIN(TestSnippetEngine)
#include "TestSnippetEngine.moc"
