// The language-model translator through the real post-processor and a loopback
// chat-completions server.

#include "AwaitTask.h"
#include "ChatCompletionsWire.h"
#include "LoopbackHttpServer.h"
#include "StoredKey.h"
#include "core/llm/LLMPostProcessor.h"
#include "core/llm/LLMPrompts.h"
#include "core/translation/LLMTranslator.h"
#include "models/TranslateError.h"
#include "platform/icu/IcuLanguageNames.h"
#include "support/SettingsStore.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Built from top to bottom: the processor needs network, store and key, and the translator needs
// the processor and the language names. Destruction runs backwards, so the translator goes before
// everything it refers to.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore store{directory.filePath(QStringLiteral("Vexlo.json"))};
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    IcuLanguageNames languageNames;
    StoredKey key{QStringLiteral("gsk-test")};
    // Handed to the translator through a function that reads this member when called, so a test
    // can assign another locale after construction.
    QLocale locale{QLocale::German, QLocale::Germany};
    LLMPostProcessor processor{network, IntelligenceSettings(store), key.reader()};
    LLMTranslator translator{processor, IntelligenceSettings(store), languageNames,
                             [this]() { return locale; }};

    Fixture()
    {
        server.start();
        // The provider is set for the improve task, and translations must use it: the error texts
        // expected below start with its name. llm_enabled stays unset, and translate() is still
        // expected to work without it.
        store.setValue(QStringLiteral("llm_provider_improve"), QStringLiteral("groq"));
        store.setValue(QStringLiteral("llm_base_url_groq"), server.url("/openai/v1").toString());
    }
};

} // namespace

class TestLLMTranslator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void availableWhileCleanupIsOn()
    {
        Fixture fixture;
        QCOMPARE(fixture.translator.identifier(), QStringLiteral("llm"));
        // Nothing is stored for llm_enabled yet, which must count as off.
        QCOMPARE(awaitTask(fixture.translator.isAvailable()).value, false);
        // The same translator has to see the change, so the switch is read at each question and
        // not kept from construction.
        fixture.store.setValue(QStringLiteral("llm_enabled"), true);
        QCOMPARE(awaitTask(fixture.translator.isAvailable()).value, true);
        // No key and no provider check: being switched on is enough.
        fixture.key.key = std::nullopt;
        QCOMPARE(awaitTask(fixture.translator.isAvailable()).value, true);
    }

    void targetIsNamedInTheSystemLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("name");
        QTest::newRow("German system") << QLocale(QLocale::German, QLocale::Germany) << "Englisch";
        QTest::newRow("English system")
                << QLocale(QLocale::English, QLocale::UnitedStates) << "English";
    }

    void targetIsNamedInTheSystemLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, name);
        Fixture fixture;
        fixture.locale = locale;
        // Queued before the call, because awaitTask() waits for the answer before the test goes
        // on.
        fixture.server.enqueue(ChatCompletionsWire::answer(QStringLiteral("Hi Maria")));

        QCOMPARE(awaitTask(fixture.translator.translate(QStringLiteral("Hallo Maria"), "en")).value,
                 QStringLiteral("Hi Maria"));
        // The prompt must hold the language's name and not the code "en" passed in: "Englisch"
        // under a German locale, "English" under an American one.
        QCOMPARE(ChatCompletionsWire::prompt(fixture.server.requests().constFirst()),
                 LLMPrompts::translationPrompt(QStringLiteral("Hallo Maria"), name));
    }

    void languageModelErrorsBecomeTranslateErrors_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("text");
        // Zero means that no response is queued and no request may arrive; any other value is the
        // status the server sends.
        QTest::addColumn<int>("status");
        // Carried as int, so the enum needs no metatype declaration for the table.
        QTest::addColumn<int>("errorCase");
        QTest::addColumn<QString>("payload");
        QTest::newRow("no key") << false << "Hallo" << 0
                                << int(TranslateError::Case::noProviderAvailable)
                                << "Groq: API-Key fehlt — in den KI-Einstellungen hinterlegen.";
        // A refused key ends in the same case as a missing one, but only after a request was made.
        QTest::newRow("rejected key")
                << true << "Hallo" << 401 << int(TranslateError::Case::noProviderAvailable)
                << "Groq: API-Key ungültig oder abgelaufen.";
        // The body is plain text without an error message in JSON, so the payload is made from the
        // status.
        QTest::newRow("server failure")
                << true << "Hallo" << 500 << int(TranslateError::Case::apiError) << "Groq HTTP 500";
        // Blank text fails before anything is sent, and the error has no payload.
        QTest::newRow("blank text")
                << true << "  " << 0 << int(TranslateError::Case::emptyResponse) << QString();
    }

    void languageModelErrorsBecomeTranslateErrors()
    {
        QFETCH(bool, withKey);
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(int, errorCase);
        QFETCH(QString, payload);
        Fixture fixture;
        if (!withKey)
            fixture.key.key = std::nullopt;
        if (status)
            fixture.server.enqueue(LoopbackHttpServer::Response::text("nope", status));

        const auto error =
                awaitTask(fixture.translator.translate(text, "en")).errorAs<TranslateError>();
        // QVERIFY leaves the slot on failure, so the lines below never dereference a missing
        // error.
        QVERIFY(error);
        QCOMPARE(int(error->errorCase()), errorCase);
        // A missing payload is read as empty text, which lets the blank row share the column with
        // the others.
        QCOMPARE(error->payload().value_or(QString()), payload);
        // Also proves that a failed request is not sent again: one response queued, one request
        // counted.
        QCOMPARE(fixture.server.requestCount(), status ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestLLMTranslator)
#include "TestLLMTranslator.moc"
