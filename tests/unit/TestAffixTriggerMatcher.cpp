/*
 * Checks a function that looks for one of several phrases at the start of a text and gives back
 * the phrase and the rest. match_data() lists the cases and match() runs each one; rows without a
 * match leave the last two columns empty, and these are not compared. Together the rows fix the
 * rules: case is ignored but accents are not, the longest fitting phrase wins, it must end where a
 * word ends, and the separators after it are dropped.
 */
#include "core/text/AffixTriggerMatcher.h"

#include <QTest>

class TestAffixTriggerMatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void match_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<bool>("matches");
        // The phrase as the list spells it, without outer blanks, whatever its spelling in the
        // text.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("remainder");

        const QStringList wakeWords{"Hey Arvo", "Hey Quib", "Quib"};
        QTest::newRow("empty text") << "" << wakeWords << false << ""
                                    << "";
        QTest::newRow("blank text") << " \n\t " << wakeWords << false << ""
                                    << "";
        QTest::newRow("no candidates") << "Quib, hallo" << QStringList() << false << ""
                                       << "";
        // An empty phrase is a prefix of any text, so blank entries have to be passed over and not
        // count as a match.
        QTest::newRow("blank candidates")
                << "Quib, hallo" << QStringList{" ", "\n", ""} << false << ""
                << "";

        QTest::newRow("comma and blank are removed")
                << "Quib, wie spät ist es?" << wakeWords << true << "Quib"
                << "wie spät ist es?";
        // Taking the shorter "Quib" would leave "Hey Quib". The phrase is also removed only once,
        // so the second "Quib" stays in the remainder.
        QTest::newRow("longer phrase first, listed last")
                << "Quib Hey Quib" << QStringList{"Quib", "Quib Hey"} << true << "Quib Hey"
                << "Quib";
        QTest::newRow("longer phrase first, listed first")
                << "hey quib: mach was" << QStringList{"Hey Quib", "Hey"} << true << "Hey Quib"
                << "mach was";
        // "Hey Quib" fails at "Arvo", but this must not end the search: the shorter "Hey" still
        // fits.
        QTest::newRow("the one-word phrase when the second word differs")
                << "Hey Arvo hilf mir" << QStringList{"Hey", "Hey Quib"} << true << "Hey"
                << "Arvo hilf mir";
        // Without regard to case both entries fit and both have three characters, so the position
        // in the list decides.
        QTest::newRow("equal lengths keep list order")
                << "abc def" << QStringList{"abc", "ABC"} << true << "abc"
                << "def";
        QTest::newRow("candidate in capitals, listed form returned")
                << "hey arvo. Termin morgen" << QStringList{" HEY ARVO "} << true << "HEY ARVO"
                << "Termin morgen";

        // The text goes on with "b" right after "Quib", so the phrase ends inside a word.
        QTest::newRow("prefix of a longer word")
                << "Quibble mit mir" << QStringList{"Quib"} << false << ""
                << "";
        // "Q" is followed by "u" and fails for the same reason, so trying further candidates must
        // not loosen the rule.
        QTest::newRow("prefix of a longer word, next candidate tried")
                << "Quibble mit mir" << QStringList{"Quib", "Q"} << false << ""
                << "";
        QTest::newRow("digit after the candidate")
                << "Quib2 los" << QStringList{"Quib"} << false << ""
                << "";
        // A hyphen joins the parts of a compound, so it is no separator, unlike the punctuation in
        // the rows below.
        QTest::newRow("hyphen after the candidate")
                << "Quib-Modus" << QStringList{"Quib"} << false << ""
                << "";

        // Punctuation ends the phrase even with no blank after it.
        QTest::newRow("colon") << "Quib:los" << QStringList{"Quib"} << true << "Quib"
                               << "los";
        QTest::newRow("semicolon") << "Quib; los" << QStringList{"Quib"} << true << "Quib"
                                   << "los";
        QTest::newRow("exclamation mark") << "Quib! los" << QStringList{"Quib"} << true << "Quib"
                                          << "los";
        QTest::newRow("question mark") << "Quib? los" << QStringList{"Quib"} << true << "Quib"
                                       << "los";
        QTest::newRow("full stop") << "Quib. los" << QStringList{"Quib"} << true << "Quib"
                                   << "los";
        QTest::newRow("line break") << "Quib\nlos" << QStringList{"Quib"} << true << "Quib"
                                    << "los";
        // U+00A0 has to count as a blank although it is outside ASCII.
        QTest::newRow("non-breaking space")
                << QString::fromUtf8("Quib\u00A0los") << QStringList{"Quib"} << true << "Quib"
                << "los";
        // The whole mixed run up to "los" goes, but the comma after it belongs to the remainder
        // and stays.
        QTest::newRow("a run of separators")
                << "Quib ,.;: !? \n los , ja" << QStringList{"Quib"} << true << "Quib"
                << "los , ja";

        // The end of the text also ends a word. This is a match with an empty remainder, which
        // differs from no match.
        QTest::newRow("only the trigger") << "Quib" << QStringList{"Quib"} << true << "Quib"
                                          << "";
        QTest::newRow("only the trigger and punctuation") << "  Quib?! \n"
                                                          << QStringList{"Quib"} << true << "Quib"
                                                          << "";
        QTest::newRow("leading blanks") << "\n  Quib los" << QStringList{"Quib"} << true << "Quib"
                                        << "los";
        QTest::newRow("at the end only") << "Sag mal Quib" << QStringList{"Quib"} << false << ""
                                         << "";
        QTest::newRow("in the middle only") << "Na Quib, los" << QStringList{"Quib"} << false << ""
                                            << "";

        QTest::newRow("accents count")
                << "auf Franzosisch hallo" << QStringList{"auf Französisch"} << false << ""
                << "";
        // Ignoring case has to work beyond ASCII, with Ö equal to ö.
        QTest::newRow("umlaut in capitals")
                << "AUF FRANZÖSISCH hallo" << QStringList{"auf Französisch"} << true
                << "auf Französisch"
                << "hallo";
        // Here ö is written as o plus U+0308, two characters against one in the candidate, so a
        // plain comparison would miss it.
        QTest::newRow("decomposed umlaut in the text")
                << QString::fromUtf8("auf Franzo\u0308sisch: hallo")
                << QStringList{"auf Französisch"} << true << "auf Französisch"
                << "hallo";
        // The accent turns the final e into é, so the text does not start with "Quibe" even though
        // its first five characters are the same.
        QTest::newRow("a combining mark after the candidate")
                << QString::fromUtf8("Quibe\u0301 los") << QStringList{"Quibe"} << false << ""
                << "";
    }

    void match()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, candidates);
        QFETCH(bool, matches);
        QFETCH(QString, trigger);
        QFETCH(QString, remainder);
        const std::optional<AffixTriggerMatcher::Match> found =
                AffixTriggerMatcher::match(text, candidates);
        QCOMPARE(found.has_value(), matches);
        // A result that is wrongly missing or wrongly present has already ended the test above;
        // this skips only the rows that expect no match.
        if (found) {
            QCOMPARE(found->trigger, trigger);
            QCOMPARE(found->remainder, remainder);
        }
    }
};

QTEST_GUILESS_MAIN(TestAffixTriggerMatcher)
#include "TestAffixTriggerMatcher.moc"
