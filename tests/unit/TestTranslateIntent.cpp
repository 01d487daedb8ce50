/*
 * Checks how a phrase at the start of a text, such as "auf Englisch:", is taken as a wish to
 * translate the rest. Triggers pair a phrase with a language code; parse and serialize convert the
 * list from and to one line of text, detect looks for a trigger and returns code, phrase and
 * remaining text, and displayName turns a code into a readable name. The calls keep no state
 * between them, so each data row stands alone.
 */
#include "core/translation/TranslateIntent.h"
#include "platform/icu/IcuLanguageNames.h"

#include <QTest>

using Trigger = TranslateIntent::Trigger;
using Match = TranslateIntent::Match;

class TestTranslateIntent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBuiltInListRoundTrips()
    {
        const QList<Trigger> &triggers = TranslateIntent::defaultTriggers();
        // Ties in with the comma count below: 29 entries joined by single commas give 28, which
        // also means no built-in phrase contains one.
        QCOMPARE(triggers.size(), 29);
        const QString text = TranslateIntent::serialize(triggers);
        QVERIFY(text.startsWith(
                QStringLiteral("auf Englisch=en,in English=en,translate to English=en,")));
        QVERIFY(text.endsWith(QStringLiteral(",auf Portugiesisch=pt,in Portuguese=pt")));
        QVERIFY(!text.contains(QStringLiteral(", ")) && !text.contains(QStringLiteral(" =")));
        QCOMPARE(text.count(QLatin1Char(',')), 28);
        QCOMPARE(TranslateIntent::parse(text), triggers);

        // Serializing lowers the code but leaves the phrase alone. A list therefore only comes
        // back unchanged from a round trip if its codes were in lower case already, as SV
        // returning as sv shows.
        QCOMPARE(TranslateIntent::serialize(
                         {{QStringLiteral("auf Schwedisch"), QStringLiteral("SV")}}),
                 QStringLiteral("auf Schwedisch=sv"));
        QCOMPARE(TranslateIntent::parse(TranslateIntent::serialize(
                         {{QStringLiteral("auf Schwedisch"), QStringLiteral("SV")}})),
                 QList<Trigger>({{QStringLiteral("auf Schwedisch"), QStringLiteral("sv")}}));
    }

    // A faulty entry is dropped by itself and the rest of the list is still used; parse reports no
    // error.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Trigger>>("expected");
        QTest::newRow("empty") << "" << QList<Trigger>();
        // Both sides are trimmed and the code is lowered, while blanks inside the phrase and its
        // capitals stay.
        QTest::newRow("spaces around = and , removed")
                << "  auf Englisch = EN , in German=de  "
                << QList<Trigger>{{"auf Englisch", "en"}, {"in German", "de"}};
        QTest::newRow("entry without =")
                << "auf Englisch,in German=de" << QList<Trigger>{{"in German", "de"}};
        QTest::newRow("nothing before =")
                << "=en,in German=de" << QList<Trigger>{{"in German", "de"}};
        QTest::newRow("nothing after =")
                << "auf Englisch=,in German=de" << QList<Trigger>{{"in German", "de"}};
        // Trimming comes before the check for emptiness, so a side made only of blanks counts as
        // missing.
        QTest::newRow("only spaces on one side")
                << "  =en,auf Englisch=  ,x=y" << QList<Trigger>{{"x", "y"}};
        QTest::newRow("empty pieces") << ",,in German=de,," << QList<Trigger>{{"in German", "de"}};
        // The split is at the first equals sign, so a phrase can never contain one, but a code
        // can.
        QTest::newRow("a second = stays in the code") << "a=b=c" << QList<Trigger>{{"a", "b=c"}};
        QTest::newRow("a line break is white space")
                << "auf Englisch=en\n,\nin German=de"
                << QList<Trigger>{{"auf Englisch", "en"}, {"in German", "de"}};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QList<Trigger>, expected);
        QCOMPARE(TranslateIntent::parse(text), expected);
    }

    // Where a match is expected, its three values are the code, the phrase and the text left to
    // translate.
    void detect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Trigger>>("triggers");
        QTest::addColumn<std::optional<Match>>("expected");
        const QList<Trigger> builtIn = TranslateIntent::defaultTriggers();
        // Case is ignored when comparing. The phrase in the result has the spelling of the
        // trigger, not of the text, and the colon and blank after it are removed from the rest.
        QTest::newRow("capitals and a colon")
                << "AUF ENGLISCH: Wir treffen uns morgen um zehn." << builtIn
                << std::optional<Match>(
                           Match{"en", "auf Englisch", "Wir treffen uns morgen um zehn."});
        QTest::newRow("German sentence after a German trigger")
                << "ins Französische, bitte schicken Sie mir die Rechnung bis Freitag." << builtIn
                << std::optional<Match>(Match{"fr", "ins Französische",
                                              "bitte schicken Sie mir die Rechnung bis Freitag."});
        // A phrase counts only at the start of the text, so an ordinary sentence that mentions a
        // language is not cut up.
        QTest::newRow("a German sentence without a trigger")
                << "Ich möchte das auf Englisch sagen." << builtIn << std::optional<Match>();
        // The phrase must not run on into further letters, or longer words would set off a
        // translation.
        QTest::newRow("followed by a letter")
                << "ins Englischeres Wort" << builtIn << std::optional<Match>();
        QTest::newRow("at the end") << "Sag das in English" << builtIn << std::optional<Match>();
        // Ignoring case does not extend to accents: a plain a is not taken for ä.
        QTest::newRow("without the umlaut")
                << "auf Franzosisch guten Tag" << builtIn << std::optional<Match>();
        // A phrase with nothing after it is still a match, with empty text; callers must tell this
        // apart from no match.
        QTest::newRow("only the phrase")
                << "translate to German" << builtIn
                << std::optional<Match>(Match{"de", "translate to German", ""});
        // On a tie the earlier entry wins, and its code is lowered here as well, so EN gives en.
        QTest::newRow("the first of two equal phrases")
                << "auf Englisch hallo"
                << QList<Trigger>{{"auf Englisch", "EN"}, {"auf Englisch", "de"}}
                << std::optional<Match>(Match{"en", "auf Englisch", "hallo"});
        // The longer phrase wins although it is listed second. With the shorter one, "please"
        // would remain in the text to translate.
        QTest::newRow("a longer custom phrase first")
                << "in English please, how are you"
                << QList<Trigger>{{"in English", "en"}, {"in English please", "en-gb"}}
                << std::optional<Match>(Match{"en-gb", "in English please", "how are you"});
        // The text would fit both triggers, but one has a blank phrase and the other no code, so
        // neither is used.
        QTest::newRow("blank entries are dropped")
                << "  hallo" << QList<Trigger>{{"  ", "en"}, {"hallo", ""}}
                << std::optional<Match>();
        QTest::newRow("phrase trimmed")
                << "auf Englisch hallo" << QList<Trigger>{{" auf Englisch ", "en"}}
                << std::optional<Match>(Match{"en", "auf Englisch", "hallo"});
    }

    void detect()
    {
        QFETCH(QString, text);
        QFETCH(QList<Trigger>, triggers);
        QFETCH(std::optional<Match>, expected);
        QCOMPARE(TranslateIntent::detect(text, triggers), expected);
    }

    // Known codes are trimmed and matched without regard to case. Whatever has no name falls back
    // to the given text in upper case, blanks included.
    void displayName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("upper-case code in German") << "EN" << german << "Englisch";
        QTest::newRow("blanks around the code") << " de \n" << german << "Deutsch";
        QTest::newRow("Slovenian in German") << "sl" << german << "Slowenisch";
        QTest::newRow("Croatian in French") << "hr" << QLocale(QLocale::French) << "croate";
        QTest::newRow("German in Slovenian") << "de" << QLocale(QLocale::Slovenian) << "nemščina";
        // The C locale has no language of its own; English names are expected for it.
        QTest::newRow("English in the C locale") << "de" << QLocale::c() << "German";
        QTest::newRow("empty code") << "" << german << "";
        QTest::newRow("only blanks") << "  " << german << "  ";
        QTest::newRow("unknown code") << "xq" << german << "XQ";
        // The fallback works on the untrimmed input, so the leading blank survives.
        QTest::newRow("unknown code, untrimmed") << " xq" << german << " XQ";
    }

    void displayName()
    {
        QFETCH(QString, code);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        // The names come from the ICU object passed in, so the expected words depend on the ICU
        // language data.
        QCOMPARE(TranslateIntent::displayName(code, locale, IcuLanguageNames()), expected);
    }
};

QTEST_GUILESS_MAIN(TestTranslateIntent)
#include "TestTranslateIntent.moc"
