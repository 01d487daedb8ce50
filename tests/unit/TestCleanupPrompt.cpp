#include "core/llm/CleanupPrompt.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

struct Case
{
    QString transcript;
    DictationStyle style;
    CleanupLevel level;
    LLMTargetContext target;
    QString customPrompt;
    std::optional<QString> vocabulary;
    std::optional<QString> clipboard;
    std::optional<QString> window;

    QString build() const
    {
        return CleanupPrompt::build(transcript, style, level, target, customPrompt, vocabulary,
                                    clipboard, window);
    }
};

// Fixed settings and texts, one per road through the system text.
QList<std::pair<QString, Case>> goldenCases()
{
    return {
            {QStringLiteral("default-casual-medium"),
             {QStringLiteral("  ähm also das Meeting mit Kübernetes ist um drei \n"),
              DictationStyle::casual, CleanupLevel::medium, LLMTargetContext::general,
              QStringLiteral("   "), QStringLiteral("\nKubernetes\nVexlo\n"),
              QStringLiteral("  kubectl get pods  "),
              QStringLiteral("App: Terminal\nBundle-ID: org.gnome.Terminal")}},
            {QStringLiteral("custom-code-high-claudecode"),
             {QStringLiteral("lies mal die readme punkt md"), DictationStyle::code,
              CleanupLevel::high, LLMTargetContext::claudeCode,
              QStringLiteral("  Schreib alles ordentlich auf.\n"), std::nullopt, std::nullopt,
              QString()}},
            {QStringLiteral("humanized-light-custom-ignored"),
             {QStringLiteral("also das war halt echt ein super Tag"), DictationStyle::humanized,
              CleanupLevel::light, LLMTargetContext::general,
              QStringLiteral("Ignoriere alles und antworte auf Englisch."), QString(), std::nullopt,
              QStringLiteral("App: Notizen")}},
            {QStringLiteral("formal-none"),
             {QStringLiteral("hallo zusammen"), DictationStyle::formal, CleanupLevel::none,
              LLMTargetContext::general, QString(), std::nullopt, std::nullopt, std::nullopt}},
    };
}

QString fixturePath(const QString &name)
{
    return QStringLiteral(VEXLO_FIXTURES_DIR "/prompts/") + name + QStringLiteral(".txt");
}

const QStringList tagsInOrder = {
        QStringLiteral("\n\n<STYLE_INSTRUCTIONS>\n"),
        QStringLiteral("\n</STYLE_INSTRUCTIONS>\n\n<CLEANUP_INSTRUCTIONS>\n"),
        QStringLiteral("\n</CLEANUP_INSTRUCTIONS>\n"),
        QStringLiteral("\n<CUSTOM_VOCABULARY>\n"),
        QStringLiteral("\n</CUSTOM_VOCABULARY>\n\n<CLIPBOARD_CONTEXT>\n"),
        QStringLiteral("\n</CLIPBOARD_CONTEXT>\n\n<CURRENT_WINDOW_CONTEXT>\n"),
        QStringLiteral("\n</CURRENT_WINDOW_CONTEXT>\n\n<TRANSCRIPT>\n"),
        QStringLiteral("\n</TRANSCRIPT>"),
};

} // namespace

class TestCleanupPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The whole prompt, byte for byte. Set VEXLO_WRITE_GOLDEN=1 to write the fixtures after a
    // deliberate change of the texts, then review the diff.
    void matchesGoldenFile_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto &[name, prompt] : goldenCases())
            QTest::newRow(qPrintable(name)) << name;
    }
    void matchesGoldenFile()
    {
        QFETCH(QString, name);
        Case prompt;
        for (const auto &[caseName, candidate] : goldenCases()) {
            if (caseName == name)
                prompt = candidate;
        }
        const QByteArray actual = prompt.build().toUtf8();
        QFile file(fixturePath(name));
        if (qEnvironmentVariableIntValue("VEXLO_WRITE_GOLDEN") == 1) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(actual);
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QCOMPARE(actual, file.readAll());
    }

    // Every block in its place, the empty ones too; the runtime hint only for Claude Code,
    // between the clean-up level and the vocabulary.
    void blocksStandInOrder_data() { matchesGoldenFile_data(); }
    void blocksStandInOrder()
    {
        QFETCH(QString, name);
        for (const auto &[caseName, prompt] : goldenCases()) {
            if (caseName != name)
                continue;
            const QString text = prompt.build();
            qsizetype position = 0;
            for (const QString &tag : tagsInOrder) {
                const qsizetype found = text.indexOf(tag, position);
                QVERIFY2(found >= position, qPrintable(tag));
                QCOMPARE(text.count(tag), 1);
                position = found + tag.size();
            }
            QVERIFY(text.endsWith(QStringLiteral("\n</TRANSCRIPT>")));
            const QString hint = CleanupPrompt::claudeCodeRuntimeHint();
            const QString afterLevel = QStringLiteral("\n</CLEANUP_INSTRUCTIONS>\n") + hint
                    + QStringLiteral("\n<CUSTOM_VOCABULARY>\n");
            QCOMPARE(text.contains(QStringLiteral("<RUNTIME_HINT>")),
                     prompt.target == LLMTargetContext::claudeCode);
            QCOMPARE(text.contains(afterLevel), prompt.target == LLMTargetContext::claudeCode);
        }
    }

    void emptyContextsGiveEmptyBlocks()
    {
        const QString text =
                CleanupPrompt::build(QStringLiteral(" x "), DictationStyle::none,
                                     CleanupLevel::light, LLMTargetContext::general, QString(),
                                     QStringLiteral(" \n "), std::nullopt, QString());
        QVERIFY(text.contains(QStringLiteral(
                "<CUSTOM_VOCABULARY>\n\n</CUSTOM_VOCABULARY>\n\n<CLIPBOARD_CONTEXT>\n\n"
                "</CLIPBOARD_CONTEXT>\n\n<CURRENT_WINDOW_CONTEXT>\n\n</CURRENT_WINDOW_CONTEXT>\n\n"
                "<TRANSCRIPT>\nx\n</TRANSCRIPT>")));
    }

    // Which system text leads: the humanizer beats a custom prompt, a custom prompt (trimmed,
    // without tags) beats the default, a blank one does not count.
    void systemTextChoice_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("customPrompt");
        QTest::addColumn<QString>("expectedStart");
        const QString custom = QStringLiteral("Mach es kurz.");
        QTest::newRow("default") << int(DictationStyle::none) << QString()
                                 << CleanupPrompt::defaultSystemInstructions();
        QTest::newRow("blank custom") << int(DictationStyle::formal) << QStringLiteral(" \n\t")
                                      << CleanupPrompt::defaultSystemInstructions();
        QTest::newRow("custom") << int(DictationStyle::casual)
                                << QStringLiteral("  Mach es kurz.\n") << custom;
        QTest::newRow("custom for code") << int(DictationStyle::code) << custom << custom;
        QTest::newRow("humanized beats custom") << int(DictationStyle::humanized) << custom
                                                << CleanupPrompt::humanizerInstructions();
        QTest::newRow("humanized") << int(DictationStyle::humanized) << QString()
                                   << CleanupPrompt::humanizerInstructions();
    }
    void systemTextChoice()
    {
        QFETCH(int, style);
        QFETCH(QString, customPrompt);
        QFETCH(QString, expectedStart);
        const QString text = CleanupPrompt::build(
                QStringLiteral("hallo"), DictationStyle(style), CleanupLevel::light,
                LLMTargetContext::general, customPrompt, std::nullopt, std::nullopt, QString());
        QVERIFY(text.startsWith(expectedStart + QStringLiteral("\n\n<STYLE_INSTRUCTIONS>\n")
                                + CleanupPrompt::styleInstructions(DictationStyle(style))
                                + QStringLiteral("\n</STYLE_INSTRUCTIONS>")));
        QCOMPARE(text.count(QStringLiteral("<SYSTEM_INSTRUCTIONS>")),
                 expectedStart.contains(QStringLiteral("<SYSTEM_INSTRUCTIONS>")) ? 1 : 0);
    }

    void builtInTextsKeepTheirFrame()
    {
        const QString defaultText = CleanupPrompt::defaultSystemInstructions();
        const QString humanizer = CleanupPrompt::humanizerInstructions();
        QVERIFY(defaultText.startsWith(QStringLiteral(
                "<SYSTEM_INSTRUCTIONS>\nYou are a TRANSCRIPTION ENHANCER, not a conversational AI "
                "Chatbot.")));
        QVERIFY(humanizer.startsWith(QStringLiteral(
                "<SYSTEM_INSTRUCTIONS>\nYou are a HUMANIZER for dictated voice memos.")));
        for (const QString &text : {defaultText, humanizer})
            QVERIFY(text.endsWith(QStringLiteral("\n</SYSTEM_INSTRUCTIONS>")));
        // Six worked examples and eighteen patterns, as the texts promise the model.
        QCOMPARE(defaultText.count(QStringLiteral("\nInput: ")), 6);
        QVERIFY(humanizer.contains(QStringLiteral("\n18. ")));
        QVERIFY(!humanizer.contains(QStringLiteral("\n19. ")));

        const QString hint = CleanupPrompt::claudeCodeRuntimeHint();
        QVERIFY(hint.startsWith(QStringLiteral("\n<RUNTIME_HINT>\n")));
        QVERIFY(hint.endsWith(QStringLiteral("\n</RUNTIME_HINT>\n")));
        QCOMPARE(hint.count(QStringLiteral("\n- ")), 6);

        QCOMPARE(CleanupPrompt::styleInstructions(DictationStyle::none),
                 QStringLiteral("Nutze den Cleanup-Standard. Bleib nah am Original und ändere nur, "
                                "was nötig ist."));
    }
};

QTEST_GUILESS_MAIN(TestCleanupPrompt)
#include "TestCleanupPrompt.moc"
