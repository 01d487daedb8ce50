#include "core/llm/LLMModelDiscovery.h"
#include "models/LLMError.h"

#include <QTest>

namespace {

using Options = QList<LLMModelOption>;

LLMModelOption option(const QString &id, bool reasoning = false, const QString &name = QString())
{
    return {id, name.isEmpty() ? id : name, reasoning};
}

QStringList ids(const Options &options)
{
    QStringList result;
    for (const LLMModelOption &entry : options)
        result.append(entry.id);
    return result;
}

// The failure text of a list that does not decode, or an empty text when it decodes.
QString unreadableText(const std::function<void()> &parse)
{
    try {
        parse();
    } catch (const LLMError &error) {
        return error.payload().value_or(QString());
    }
    return QString();
}

} // namespace

class TestLLMModelDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groqDropsNonChatModelsAndMarksGptOss()
    {
        const QByteArray body = R"({"data":[
            {"id":"whisper-large-v3"}, {"id":"Distil-Whisper-EN"}, {"id":"playai-tts"},
            {"id":"canopylabs/orpheus-v1"}, {"id":"meta-llama/llama-guard-4-12b"},
            {"id":"groq/Compound-mini"}, {"id":"openai/gpt-oss-120b"},
            {"id":"OPENAI/GPT-OSS-20B"}, {"id":"llama-3.3-70b-versatile"}]})";
        QCOMPARE(LLMModelDiscovery::parseOpenAICompatible(body, LLMProviderKind::groq),
                 (Options{option("llama-3.3-70b-versatile"), option("OPENAI/GPT-OSS-20B"),
                          option("openai/gpt-oss-120b", true)}));

        // Other servers keep every id, none with reasoning.
        for (const LLMProviderKind provider :
             {LLMProviderKind::openAICompatible, LLMProviderKind::ollama}) {
            const Options options = LLMModelDiscovery::parseOpenAICompatible(body, provider);
            QCOMPARE(options.size(), 9);
            QVERIFY(std::none_of(options.cbegin(), options.cend(), [](const LLMModelOption &entry) {
                return entry.supportsReasoning;
            }));
        }
    }

    void activeAndContextWindowFilter_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("kept");
        QTest::newRow("plain") << QByteArray(R"({"id":"m"})") << true;
        QTest::newRow("active") << QByteArray(R"({"id":"m","active":true})") << true;
        QTest::newRow("inactive") << QByteArray(R"({"id":"m","active":false})") << false;
        QTest::newRow("active as text") << QByteArray(R"({"id":"m","active":"false"})") << true;
        QTest::newRow("window 8192") << QByteArray(R"({"id":"m","context_window":8192})") << false;
        QTest::newRow("window 16383")
                << QByteArray(R"({"id":"m","context_window":16383})") << false;
        QTest::newRow("window 16384") << QByteArray(R"({"id":"m","context_window":16384})") << true;
        QTest::newRow("window as text")
                << QByteArray(R"({"id":"m","context_window":"8192"})") << true;
        QTest::newRow("window null") << QByteArray(R"({"id":"m","context_window":null})") << true;
    }

    void activeAndContextWindowFilter()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, kept);
        const Options options = LLMModelDiscovery::parseOpenAICompatible(
                R"({"data":[)" + entry + "]}", LLMProviderKind::openAICompatible);
        QCOMPARE(options.size(), kept ? 1 : 0);
    }

    void listIsInFileManagerOrder()
    {
        const QByteArray body = R"({"data":[{"id":"model-10"},{"id":"Model-9"},{"id":"alpha"},
            {"id":"model-9"},{"id":"Beta-2"},{"id":"beta-10"}]})";
        // Equal ids under the comparison ("Model-9", "model-9") keep the response's order.
        QCOMPARE(ids(LLMModelDiscovery::parseOpenAICompatible(body, LLMProviderKind::ollama)),
                 (QStringList{"alpha", "Beta-2", "beta-10", "Model-9", "model-9", "model-10"}));
    }

    void openAIShapeFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("no data") << QByteArray(R"({"models":[]})");
        QTest::newRow("data not a list") << QByteArray(R"({"data":{}})");
        QTest::newRow("entry without id") << QByteArray(R"({"data":[{"id":"a"},{"name":"b"}]})");
        QTest::newRow("id a number") << QByteArray(R"({"data":[{"id":4}]})");
    }

    void openAIShapeFailures()
    {
        QFETCH(QByteArray, body);
        const QString text = unreadableText([&body]() {
            LLMModelDiscovery::parseOpenAICompatible(body, LLMProviderKind::ollama);
        });
        QVERIFY2(text.startsWith(QStringLiteral("Ollama (lokal): Modell-Liste nicht lesbar ("))
                         && text.endsWith(QStringLiteral(").")),
                 qPrintable(text));
    }

    void emptyListsAreNoFailure()
    {
        QCOMPARE(LLMModelDiscovery::parseOpenAICompatible(R"({"data":[]})", LLMProviderKind::groq),
                 Options());
        QCOMPARE(LLMModelDiscovery::parseOpenAICompatible(R"({"data":[{"id":"whisper-1"}]})",
                                                          LLMProviderKind::groq),
                 Options());
        QCOMPARE(LLMModelDiscovery::parseAnthropic(R"({"data":[]})"), Options());
        QCOMPARE(LLMModelDiscovery::parseCodex(R"({"models":[{"slug":"a"}]})"), Options());
    }

    void anthropicEntries_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reasoning");
        const QByteArray all = R"("low":{"supported":true},"medium":{"supported":true},)"
                               R"("high":{"supported":true},"max":{"supported":true})";
        QTest::newRow("no display name")
                << QByteArray(R"({"id":"claude-x"})") << "claude-x" << false;
        QTest::newRow("display name")
                << QByteArray(R"({"id":"claude-x","display_name":"Claude X"})") << "Claude X"
                << false;
        QTest::newRow("capabilities without effort")
                << QByteArray(R"({"id":"c","capabilities":{"vision":{"supported":true}}})") << "c"
                << false;
        QTest::newRow("effort without levels")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true}}})") << "c"
                << true;
        QTest::newRow("all four levels") << QByteArray(
                R"({"id":"c","capabilities":{"effort":{"supported":true,)" + all + "}}}")
                                         << "c" << true;
        QTest::newRow("max missing")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true,)"
                              R"("low":{"supported":true},"medium":{"supported":true},)"
                              R"("high":{"supported":true}}}})")
                << "c" << false;
        QTest::newRow("max unsupported")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true,)"
                              R"("low":{"supported":true},"medium":{"supported":true},)"
                              R"("high":{"supported":true},"max":{"supported":false}}}})")
                << "c" << false;
        QTest::newRow("a further level unsupported")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true,)" + all
                              + R"(,"xhigh":{"supported":false}}}})")
                << "c" << true;
        QTest::newRow("oddly shaped level skipped")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":true,)" + all
                              + R"(,"notes":"x","xhigh":{"on":1}}}})")
                << "c" << true;
        QTest::newRow("effort unsupported") << QByteArray(
                R"({"id":"c","capabilities":{"effort":{"supported":false,)" + all + "}}}")
                                            << "c" << false;
        QTest::newRow("effort supported as text")
                << QByteArray(R"({"id":"c","capabilities":{"effort":{"supported":"yes"}}})") << "c"
                << false;
    }

    void anthropicEntries()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, name);
        QFETCH(bool, reasoning);
        const Options options = LLMModelDiscovery::parseAnthropic(R"({"data":[)" + entry + "]}");
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.constFirst().displayName, name);
        QCOMPARE(options.constFirst().supportsReasoning, reasoning);
    }

    void anthropicKeepsTheResponseOrder()
    {
        QCOMPARE(ids(LLMModelDiscovery::parseAnthropic(
                         R"({"data":[{"id":"z-2"},{"id":"a-10"},{"id":"a-9"}],"has_more":false})")),
                 (QStringList{"z-2", "a-10", "a-9"}));
    }

    void anthropicShapeFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("display name a number")
                << QByteArray(R"({"data":[{"id":"c","display_name":4}]})");
        QTest::newRow("capabilities a list")
                << QByteArray(R"({"data":[{"id":"c","capabilities":[]}]})");
        QTest::newRow("effort a text")
                << QByteArray(R"({"data":[{"id":"c","capabilities":{"effort":"high"}}]})");
        QTest::newRow("no data") << QByteArray(R"({})");
    }

    void anthropicShapeFailures()
    {
        QFETCH(QByteArray, body);
        const QString text = unreadableText([&body]() { LLMModelDiscovery::parseAnthropic(body); });
        QVERIFY2(text.startsWith(
                         QStringLiteral("Claude API (Anthropic-Key): Modell-Liste nicht lesbar (")),
                 qPrintable(text));
    }

    void codexKeepsListedModelsByPriority()
    {
        const QByteArray output = R"({"models":[
            {"slug":"five-a","visibility":"list","priority":5},
            {"slug":"none","visibility":"list"},
            {"slug":"one","display_name":"One","visibility":"list","priority":1},
            {"slug":"five-b","visibility":"list","priority":5},
            {"slug":"hidden","visibility":"hide","priority":0},
            {"slug":"capital","visibility":"List","priority":0},
            {"slug":"missing","priority":0}]})";
        QCOMPARE(LLMModelDiscovery::parseCodex(output),
                 (Options{option("one", false, "One"), option("five-a"), option("five-b"),
                          option("none")}));
    }

    void codexReasoningNeedsAllFourLevels_data()
    {
        QTest::addColumn<QByteArray>("levels");
        QTest::addColumn<bool>("reasoning");
        QTest::newRow("four and one more") << QByteArray(
                R"(,"supported_reasoning_levels":[{"effort":"minimal"},{"effort":"low"},)"
                R"({"effort":"medium"},{"effort":"high"},{"effort":"xhigh"}])")
                                           << true;
        QTest::newRow("three") << QByteArray(R"(,"supported_reasoning_levels":[{"effort":"low"},)"
                                             R"({"effort":"medium"},{"effort":"high"}])")
                               << false;
        QTest::newRow("no list") << QByteArray() << false;
    }

    void codexReasoningNeedsAllFourLevels()
    {
        QFETCH(QByteArray, levels);
        QFETCH(bool, reasoning);
        const Options options = LLMModelDiscovery::parseCodex(
                R"({"models":[{"slug":"gpt","visibility":"list")" + levels + "}]}");
        QCOMPARE(options, Options{option("gpt", reasoning)});
    }

    void codexShapeFailures_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("not JSON") << QByteArray("error: not logged in");
        QTest::newRow("priority a text")
                << QByteArray(R"({"models":[{"slug":"a","priority":"1"}]})");
        QTest::newRow("priority a fraction")
                << QByteArray(R"({"models":[{"slug":"a","priority":1.5}]})");
        QTest::newRow("visibility a number")
                << QByteArray(R"({"models":[{"slug":"a","visibility":1}]})");
        QTest::newRow("level without effort") << QByteArray(
                R"({"models":[{"slug":"a","supported_reasoning_levels":[{"e":"low"}]}]})");
        QTest::newRow("slug missing") << QByteArray(R"({"models":[{"visibility":"list"}]})");
    }

    void codexShapeFailures()
    {
        QFETCH(QByteArray, output);
        const QString text = unreadableText([&output]() { LLMModelDiscovery::parseCodex(output); });
        QVERIFY2(text.startsWith(
                         QStringLiteral("Codex CLI (Abo-Login): Modell-Liste nicht lesbar (")),
                 qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestLLMModelDiscovery)
#include "TestLLMModelDiscovery.moc"
