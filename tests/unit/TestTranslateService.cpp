/*
 * Checks how a translation request is passed along a list of providers until one answers. The
 * priority text decides who is asked and in what order; an unavailable provider is skipped, a
 * failing one is logged and the next is tried, and if none succeeds the caller gets an error.
 * Scripted providers write each call into a shared journal, so the tests can compare the exact
 * sequence of calls, while LogCapture holds the log lines. One test uses the real DeepL provider
 * against a local server.
 */
#include "AwaitTask.h"
#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "ScriptedTranslateProvider.h"
#include "core/translation/DeepLTranslator.h"
#include "core/translation/TranslateService.h"
#include "models/TranslateError.h"
#include "support/SettingsStore.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two scripted providers with one journal between them, so calls to both appear in a single order.
struct Providers
{
    // Has to stay above the providers: members are initialized in declaration order and both take
    // a copy of this pointer.
    ScriptedTranslateProvider::Journal journal = std::make_shared<QStringList>();
    ScriptedTranslateProvider deepl{QStringLiteral("deepl"), journal};
    ScriptedTranslateProvider llm{QStringLiteral("llm"), journal};

    TranslateService service(const QString &priority)
    {
        // The service gets plain pointers to the two members, so this object must outlive it and
        // must not be moved. The priority is captured by value and needs no such care.
        return TranslateService({&deepl, &llm}, [priority]() { return priority; });
    }
};

std::exception_ptr failure(const TranslateError &error)
{
    // Stores a copy under its static type TranslateError, the type the tests later ask for with
    // errorAs.
    return std::make_exception_ptr(error);
}

// Builds the expected log line from the error's own user text, so it follows the app language set
// in initTestCase.
QString failureLine(const QString &identifier, const TranslateError &error)
{
    return QStringLiteral("TranslateService: provider ") + identifier + QStringLiteral(" failed: ")
            + error.userText() + QStringLiteral(" — trying next");
}

} // namespace

class TestTranslateService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the tests. The German error texts expected below depend on this
        // setting.
        SettingsStore::standard().setValue(QStringLiteral("app_language"), QStringLiteral("de"));
    }

    // With every provider unavailable the journal shows which were asked, in which order.
    void priorityOrdersAndFiltersProviders_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QStringList>("asked");
        const QString deepl = QStringLiteral("deepl available");
        const QString llm = QStringLiteral("llm available");
        QTest::newRow("default") << "deepl,llm" << QStringList{deepl, llm};
        QTest::newRow("llm only") << "llm" << QStringList{llm};
        // Names are trimmed, tabs and line breaks included, and compared without regard to case.
        QTest::newRow("case and blanks") << " LLM ,\tDeepL\n" << QStringList{llm, deepl};
        // A priority without a single name falls back to the default order.
        QTest::newRow("only commas and blanks") << " , ,," << QStringList{deepl, llm};
        QTest::newRow("empty") << "" << QStringList{deepl, llm};
        // A repeated name keeps its first place and is asked only once.
        QTest::newRow("named twice") << "deepl,llm,deepl" << QStringList{deepl, llm};
        QTest::newRow("unknown names ignored") << "google,llm" << QStringList{llm};
        // Unlike an empty priority, a name that nobody knows does not bring back the default: no
        // provider is asked at all.
        QTest::newRow("no known name") << "google" << QStringList{};
    }

    void priorityOrdersAndFiltersProviders()
    {
        QFETCH(QString, priority);
        QFETCH(QStringList, asked);
        Providers providers;
        providers.deepl.setAvailable(false);
        providers.llm.setAvailable(false);
        TranslateService service = providers.service(priority);

        const auto outcome = awaitTask(service.translate(QStringLiteral("Hallo"), "en"));
        // Only availability questions may appear; a provider that says no must not be sent the
        // text.
        QCOMPARE(*providers.journal, asked);
        const auto error = outcome.errorAs<TranslateError>();
        QVERIFY(error);
        QCOMPARE(*error, TranslateError::noProviderAvailable(TranslateService::noProviderText()));
        QCOMPARE(error->payload(),
                 QStringLiteral("Kein Übersetzungs-Provider eingerichtet. Trag einen DeepL-Key ein "
                                "oder aktiviere LLM-Cleanup."));
    }

    // Skipping an unavailable provider is not a failure and leaves no log line.
    void firstAvailableProviderAnswers()
    {
        Providers providers;
        providers.deepl.setAvailable(false);
        providers.llm.setTranslation(QStringLiteral("  Hello "));
        LogCapture log;
        TranslateService service = providers.service(QStringLiteral("deepl,llm"));

        const auto outcome = awaitTask(service.translate(QStringLiteral(" Hallo "), "en"));
        QCOMPARE(outcome.value, QStringLiteral("  Hello ")); // unchanged
        // The blanks around "Hallo" appear in the journal, so the text reaches the provider
        // untrimmed, just as the answer comes back untrimmed.
        QCOMPARE(*providers.journal,
                 (QStringList{"deepl available", "llm available", "llm translate  Hallo  -> en"}));
        QVERIFY(log.linesStartingWith(QStringLiteral("TranslateService")).isEmpty());
    }

    void failureFallsThroughWithOneLogLine()
    {
        Providers providers;
        const TranslateError quota = TranslateError::noProviderAvailable(
                QStringLiteral("DeepL-Quota für diesen Monat aufgebraucht."));
        providers.deepl.setFailure(failure(quota));
        LogCapture log;
        TranslateService service = providers.service(QStringLiteral("deepl,llm"));

        const auto outcome = awaitTask(service.translate(QStringLiteral("Hallo"), "en"));
        // Without a scripted answer, the provider returns its own name and the text.
        QCOMPARE(outcome.value, QStringLiteral("llm: Hallo"));
        QCOMPARE(log.linesStartingWith(QStringLiteral("TranslateService")),
                 QStringList{failureLine(QStringLiteral("deepl"), quota)});
        // The second provider is asked whether it is available only after the first has failed,
        // not up front.
        QCOMPARE(*providers.journal,
                 (QStringList{"deepl available", "deepl translate Hallo -> en", "llm available",
                              "llm translate Hallo -> en"}));
    }

    void everyFailureIsLoggedAndTheLastIsThrown()
    {
        Providers providers;
        const TranslateError first = TranslateError::apiError(QStringLiteral("DeepL HTTP 502"));
        const TranslateError last = TranslateError::timeout();
        providers.deepl.setFailure(failure(first));
        providers.llm.setFailure(failure(last));
        LogCapture log;
        TranslateService service = providers.service(QStringLiteral("deepl,llm"));

        const auto outcome = awaitTask(service.translate(QStringLiteral("Hallo"), "en"));
        // Both providers fail, and the caller sees the error of the last one tried; the earlier
        // one is found only in the log.
        QCOMPARE(outcome.errorAs<TranslateError>(), last);
        QCOMPARE(log.linesStartingWith(QStringLiteral("TranslateService")),
                 (QStringList{failureLine(QStringLiteral("deepl"), first),
                              failureLine(QStringLiteral("llm"), last)}));
    }

    // Clean-up off makes the language model unavailable: DeepL's own error reaches the caller.
    void onlyTriedProviderFailureIsThrown()
    {
        Providers providers;
        const TranslateError expired = TranslateError::noProviderAvailable(
                QStringLiteral("DeepL-Key ungültig oder abgelaufen."));
        providers.deepl.setFailure(failure(expired));
        providers.llm.setAvailable(false);
        LogCapture log;
        TranslateService service = providers.service(QStringLiteral("deepl,llm"));

        const auto outcome = awaitTask(service.translate(QStringLiteral("Hallo"), "en"));
        QCOMPARE(outcome.errorAs<TranslateError>(), expired);
        // One line for DeepL's failure; the unavailable language model adds none and does not
        // replace the error.
        QCOMPARE(log.linesStartingWith(QStringLiteral("TranslateService")).size(), 1);
    }

    void prioritySettingIsReadAtEveryTranslation()
    {
        QTemporaryDir directory;
        // A settings file of its own in a temporary folder, so the shared settings are neither
        // read nor changed here.
        SettingsStore store(directory.filePath(QStringLiteral("Vexlo.json")));
        Providers providers;
        TranslateService service({&providers.deepl, &providers.llm},
                                 TranslateService::settingsPriority(store));

        // The key is not set yet, so the default order applies and DeepL answers.
        QCOMPARE(awaitTask(service.translate(QStringLiteral("a"), "en")).value,
                 QStringLiteral("deepl: a"));
        // The same service object is used again, so the new order only takes effect if the setting
        // is read per call and not kept from construction.
        store.setValue(QStringLiteral("translate_provider_priority"), QStringLiteral("llm"));
        QCOMPARE(awaitTask(service.translate(QStringLiteral("a"), "en")).value,
                 QStringLiteral("llm: a"));
    }

    // The real DeepL provider over the wire, its quota answer falling through to the next one.
    void deeplQuotaFallsThroughToTheNextProvider()
    {
        LoopbackHttpServer server;
        QVERIFY(server.start());
        // Queued before the request is made, so the answer is ready when the provider connects.
        server.enqueue(LoopbackHttpServer::Response::json(R"({"message":"Quota exceeded"})", 456));
        QNetworkAccessManager network;
        const QUrl base = server.url();
        // The key arrives through a coroutine, as the provider expects. Both addresses point to
        // the local server, so the request stays on this machine whichever one is picked.
        DeepLTranslator deepl(
                network,
                []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("k:fx"); },
                8.0, {base, base});
        Providers providers;
        LogCapture log;
        TranslateService service({&deepl, &providers.llm},
                                 []() { return QStringLiteral("deepl,llm"); });

        const auto outcome = awaitTask(service.translate(QStringLiteral("Hallo"), "en"));
        QCOMPARE(outcome.value, QStringLiteral("llm: Hallo"));
        // The quota answer must not be retried; a second request would show up here.
        QCOMPARE(server.requestCount(), 1);
        // Status 456 has to come out as the German quota message, not as a general HTTP error.
        QCOMPARE(log.linesStartingWith(QStringLiteral("TranslateService")),
                 QStringList{failureLine(QStringLiteral("deepl"),
                                         TranslateError::noProviderAvailable(QStringLiteral(
                                                 "DeepL-Quota für diesen Monat aufgebraucht.")))});
    }
};

QTEST_GUILESS_MAIN(TestTranslateService)
#include "TestTranslateService.moc"
