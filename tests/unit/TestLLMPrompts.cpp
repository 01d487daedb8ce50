/*
 * Pins the wording of the prompts built by LLMPrompts and the small text rules around them. Whole
 * prompts are compared with files read by golden(), while language names, wake words and cleaned
 * answers are checked against tables. Qt Test runs a slot once per row of the slot with the same
 * name plus `_data`, so column names and types there must match the QFETCH calls. The tests share
 * no state and can run in any order.
 */
#include "core/llm/LLMPrompts.h"

#include <QFile>
#include <QTest>

namespace {

// The expected prompts are kept as files, byte for byte, without a final line break.
QString golden(const QString &name)
{
    // The macro must expand to a string literal, because it is joined with the folder name at
    // compile time.
    QFile file(QStringLiteral(VEXLO_FIXTURES_DIR "/llm-prompts/") + name);
    // Without the Text flag the bytes arrive with their line endings untouched. A file that cannot
    // be opened yields its own name as text, so the comparison fails and shows which fixture it
    // was.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing fixture ") + name;
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestLLMPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agentPromptIsTheGoldenText()
    {
        // Two arguments carry blanks, a tab or a line break at their edges and one is absent, so
        // the fixture also fixes how padding and a missing value come out.
        const QString prompt = LLMPrompts::agentPrompt(
                QStringLiteral("wie spät ist es in Tokio?"), QStringLiteral("  Zivoza\nArvo \n"),
                std::nullopt, QStringLiteral("\tTerminal — zsh "), QStringLiteral("Croatian"));
        const QString expected = golden(QStringLiteral("agent.txt"));
        QCOMPARE(prompt, expected);
    }

    void agentPromptKeepsEmptyBlocksAndTheRequestAsGiven()
    {
        const QString prompt =
                LLMPrompts::agentPrompt(QStringLiteral(" "), std::nullopt, QStringLiteral(" \n "),
                                        std::nullopt, QStringLiteral("German"));
        // An absent value and one of blanks both leave an empty line between their tags, so no
        // block disappears. The request is a single space and must survive untrimmed. Checking
        // only the end leaves the instructions before it to the golden test.
        QVERIFY(prompt.endsWith(
                QStringLiteral("<CUSTOM_VOCABULARY>\n\n</CUSTOM_VOCABULARY>\n\n"
                               "<CLIPBOARD_CONTEXT>\n\n</CLIPBOARD_CONTEXT>\n\n"
                               "<CURRENT_WINDOW_CONTEXT>\n\n</CURRENT_WINDOW_CONTEXT>"
                               "\n\n<REQUEST>\n \n</REQUEST>")));
    }

    void answerLanguageIsNamedInEnglish_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("name");
        // `system` is expected to give the same name as `de`.
        QTest::newRow("system") << AppLanguage::system << "German";
        QTest::newRow("de") << AppLanguage::de << "German";
        QTest::newRow("en") << AppLanguage::en << "English";
        QTest::newRow("sl") << AppLanguage::sl << "Slovenian";
        QTest::newRow("es") << AppLanguage::es << "Spanish";
        QTest::newRow("fr") << AppLanguage::fr << "French";
        QTest::newRow("it") << AppLanguage::it << "Italian";
        QTest::newRow("hr") << AppLanguage::hr << "Croatian";
    }

    void answerLanguageIsNamedInEnglish()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, name);
        QCOMPARE(LLMPrompts::answerLanguageName(language), name);
    }

    void transformPromptIsTheGoldenText()
    {
        const QString expected = golden(QStringLiteral("transform.txt"));
        // Both parameters are plain strings, so swapping them would still compile; the fixture
        // catches it. The first one also holds a line break.
        QCOMPARE(LLMPrompts::transformPrompt(QStringLiteral("hallo zusammen\nbis morgen"),
                                             QStringLiteral("mach daraus eine Liste")),
                 expected);
    }

    void translationPromptIsTheGoldenText()
    {
        const QString expected = golden(QStringLiteral("translation.txt"));
        QCOMPARE(LLMPrompts::translationPrompt(QStringLiteral("kannst du mal kurz draufschauen"),
                                               QStringLiteral("Englisch")),
                 expected);
    }

    void wakeWordsFromTheSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("words");
        // Also the expected result when the setting holds no usable word; the order is part of the
        // comparison.
        const QStringList defaults{"Hey Arvo", "Hey Quib", "Quib"};
        QTest::newRow("default text") << "Hey Arvo,Hey Quib,Quib" << defaults;
        QTest::newRow("empty") << "" << defaults;
        // Splitting at the commas gives two single spaces, a tab and an empty piece. Trimming
        // leaves nothing of them, so the defaults step in.
        QTest::newRow("only commas and blanks") << " , ,\t," << defaults;
        QTest::newRow("trimmed of spaces and tabs")
                << " \tComputer ,Hallo Box\t" << QStringList{"Computer", "Hallo Box"};
        // Line breaks are not trimmed: the word keeps them.
        QTest::newRow("line break kept") << "Computer\n" << QStringList{"Computer\n"};
    }

    void wakeWordsFromTheSetting()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, words);
        QCOMPARE(LLMPrompts::wakeWords(stored), words);
    }

    void answerCleaning_data()
    {
        QTest::addColumn<QString>("answer");
        // The optional separates "no usable answer" from an answer that holds text.
        QTest::addColumn<std::optional<QString>>("cleaned");
        QTest::newRow("plain") << "Hallo Welt." << std::optional<QString>("Hallo Welt.");
        QTest::newRow("trimmed") << "\n  Hallo Welt.\n" << std::optional<QString>("Hallo Welt.");
        QTest::newRow("one quoted word") << "\"Hallo\"" << std::optional<QString>("Hallo");
        // Blanks go first, which brings the quotes to the edges. Then two quotes leave the front
        // and three the back, so the counts need not match.
        QTest::newRow("many quotes, trimmed first") << "  \"\"Hallo\"\"\"\n"
                                                    << std::optional<QString>("Hallo");
        // There is no second trim once the quotes are off, so blanks inside them stay.
        QTest::newRow("inner spaces kept")
                << "\" Hallo Welt \"" << std::optional<QString>(" Hallo Welt ");
        QTest::newRow("inner quotes kept") << "Er sagte \"ja\" und ging."
                                           << std::optional<QString>("Er sagte \"ja\" und ging.");
        QTest::newRow("typographic quotes kept") << "„Hallo“" << std::optional<QString>("„Hallo“");
        // Only quotes at the edges go: the first one is removed, the one before Welt has text on
        // both sides.
        QTest::newRow("quote after a space stays")
                << "\"Hallo \"Welt" << std::optional<QString>("Hallo \"Welt");
        QTest::newRow("empty") << "" << std::optional<QString>();
        QTest::newRow("only blanks") << " \n\t " << std::optional<QString>();
        QTest::newRow("only quotes") << "\"\"" << std::optional<QString>();
        // Taking off the outer quotes leaves blank, quote, blank. That still counts as no answer,
        // so text of nothing but quotes and blanks gives none.
        QTest::newRow("only quotes and spaces") << " \" \" \"" << std::optional<QString>();
    }

    void answerCleaning()
    {
        QFETCH(QString, answer);
        QFETCH(std::optional<QString>, cleaned);
        QCOMPARE(LLMPrompts::cleanedAnswer(answer), cleaned);
    }
};

QTEST_GUILESS_MAIN(TestLLMPrompts)
#include "TestLLMPrompts.moc"
