/*
 * Checks that a request carrying an API key is redirected only within its own origin. The first
 * group of rows asks KeyedRedirectPolicy::allows() directly about pairs of URLs. The other two
 * groups drive six client calls through Fixture::run() against a loopback server that answers with
 * a redirect: to a second loopback host, which must see no connection, or back to itself, where
 * the key must arrive again. Fixture owns servers, settings and key, and each of these rows builds
 * a new one, so the request counts start at zero.
 */
#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "StoredKey.h"
#include "core/llm/AnthropicAPIBackend.h"
#include "core/llm/LLMModelDiscovery.h"
#include "core/llm/OpenAICompatibleBackend.h"
#include "core/net/KeyedRedirectPolicy.h"
#include "core/stt/GroqSTTBackend.h"
#include "core/translation/DeepLTranslator.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Every service in run() gets this value, and carriesKey() looks for the same bytes.
const QByteArray key("secret-key-4711");

// Every service that sends a key, driven against a first loopback host. `answer` is what the
// service expects from a successful request.
enum class Service {
    groqTranscription,
    openAIChat,
    anthropicChat,
    openAIModels,
    anthropicModels,
    deepL
};

struct Attempt
{
    bool succeeded = false;
    QString failure;
};

// Waits for the task and drops its value, whatever T is, so that services with different result
// types can share the same checks on success and error text.
template<typename T>
Attempt attempt(QCoro::Task<T> task)
{
    const auto outcome = awaitTask(std::move(task));
    return {outcome.succeeded(), outcome.errorText()};
}

LLMTaskSelection selection(LLMProviderKind provider, const QString &model)
{
    LLMTaskSelection result;
    result.provider = provider;
    result.model = model;
    return result;
}

// directory stands before store because the store's path is taken from it; members are destroyed
// in reverse, so the store goes before the directory.
struct Fixture
{
    QTemporaryDir directory;
    SettingsStore store{directory.filePath(QStringLiteral("Vexlo.json"))};
    QNetworkAccessManager network;
    LoopbackHttpServer first;
    LoopbackHttpServer second; // another host of the loopback network
    StoredKey storedKey{QString::fromLatin1(key)};

    Fixture()
    {
        first.start();
        second.start(QHostAddress(QStringLiteral("127.0.0.2")));
        for (const char *provider : {"groq", "openai-compatible", "anthropic-api"})
            store.setValue(QStringLiteral("llm_base_url_") + QLatin1String(provider),
                           first.url(QStringLiteral("/v1/")).toString());
    }

    // Builds the service with the key and a URL on the first server, then waits for the call
    // inside the same scope, so that the backend outlives its coroutine.
    Attempt run(Service service)
    {
        switch (service) {
        case Service::groqTranscription: {
            const QString wav = directory.filePath(QStringLiteral("recording.wav"));
            QFile file(wav);
            // The length is given because the literal holds zero bytes: measured as a C string it
            // would end after five of its 12 bytes.
            if (file.open(QIODevice::WriteOnly))
                file.write("RIFF\x24\0\0\0WAVE", 12);
            file.close();
            GroqSTTBackend backend(
                    &network, first.url(QStringLiteral("/openai/v1/audio/transcriptions")),
                    GroqSTTBackend::defaultModel(),
                    []() -> QCoro::Task<std::optional<QString>> {
                        // key has static storage, so the coroutine needs no capture and does not
                        // depend on the lambda staying alive.
                        co_return QString::fromLatin1(key);
                    },
                    GroqSTTBackend::LanguageProvider());
            return attempt(backend.transcribe(wav));
        }
        case Service::openAIChat: {
            OpenAICompatibleBackend backend(network,
                                            first.url(QStringLiteral("/v1/chat/completions")),
                                            QString::fromLatin1(key), QStringLiteral("Groq"));
            return attempt(backend.run(QStringLiteral("Hallo"),
                                       selection(LLMProviderKind::groq, QStringLiteral("m"))));
        }
        case Service::anthropicChat: {
            AnthropicAPIBackend backend(network, first.url(QStringLiteral("/v1/messages")),
                                        QString::fromLatin1(key));
            return attempt(backend.run(
                    QStringLiteral("Hallo"),
                    selection(LLMProviderKind::anthropicAPI, QStringLiteral("claude-x"))));
        }
        case Service::openAIModels:
        case Service::anthropicModels: {
            const LLMProviderKind provider = service == Service::openAIModels
                    ? LLMProviderKind::openAICompatible
                    : LLMProviderKind::anthropicAPI;
            // The locator finds no program, which is fine for these two providers: their lists
            // come over HTTP.
            return attempt(LLMModelDiscovery::fetch(
                    provider, IntelligenceSettings(store), network, storedKey.reader(),
                    [](const QString &) { return std::optional<QString>(); }));
        }
        case Service::deepL: {
            // Both URLs lead to the first server, so the request lands there whichever one the
            // translator picks.
            DeepLTranslator translator(network,
                                       []() -> QCoro::Task<std::optional<QString>> {
                                           co_return QString::fromLatin1(key);
                                       },
                                       8.0, {first.url(), first.url()});
            return attempt(translator.translate(QStringLiteral("Hallo"), QStringLiteral("en")));
        }
        }
        return {};
    }

    // A readable reply for each service. On the second host it makes a wrongly followed redirect
    // end in success, which the test then catches.
    static QByteArray answer(Service service)
    {
        switch (service) {
        case Service::groqTranscription:
            return R"({"text":"hallo"})";
        case Service::openAIChat:
            return R"({"choices":[{"message":{"role":"assistant","content":"hallo"}}]})";
        case Service::anthropicChat:
            return R"({"type":"message","content":[{"type":"text","text":"hallo"}],)"
                   R"("stop_reason":"end_turn"})";
        case Service::openAIModels:
        case Service::anthropicModels:
            return R"({"data":[{"id":"model-1"}]})";
        case Service::deepL:
            return R"({"translations":[{"text":"hello"}]})";
        }
        return {};
    }
};

// Crosses the six services with the given statuses, so five statuses make 30 rows with names such
// as "DeepL 307". The caller must have added the columns service and status, in this order.
void addServiceRows(const QList<int> &statuses)
{
    const QList<std::pair<const char *, Service>> services = {
            {"Groq transcription", Service::groqTranscription},
            {"OpenAI-compatible chat", Service::openAIChat},
            {"Anthropic chat", Service::anthropicChat},
            {"OpenAI-compatible models", Service::openAIModels},
            {"Anthropic models", Service::anthropicModels},
            {"DeepL", Service::deepL}};
    for (const auto &[name, service] : services) {
        for (const int status : statuses)
            QTest::addRow("%s %d", name, status) << service << status;
    }
}

LoopbackHttpServer::Response redirect(int status, const QUrl &target)
{
    LoopbackHttpServer::Response response = LoopbackHttpServer::Response::json(
            R"({"message":"moved","error":{"message":"moved"}})", status);
    response.headers.append({"Location", target.toEncoded()});
    // Qt 6.4 (with its own policy as well) sometimes sends a request twice, or fails it, when it
    // follows a 307 over a connection kept alive; closing it keeps these rows about the policy.
    response.headers.append({QByteArray("Connection"), QByteArray("close")});
    return response;
}

// Searching the raw request finds the key under whichever header a service uses.
bool carriesKey(const LoopbackHttpServer::Request &request)
{
    return request.raw.contains(key);
}

} // namespace

// Lets Service serve as a QTest column. The macro specialises a Qt template and so has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Service)

class TestKeyedRedirectPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allows_data()
    {
        QTest::addColumn<QUrl>("from");
        QTest::addColumn<QUrl>("to");
        QTest::addColumn<bool>("allowed");
        const auto row = [](const char *name, const char *from, const char *to, bool allowed) {
            QTest::newRow(name) << QUrl(QString::fromLatin1(from)) << QUrl(QString::fromLatin1(to))
                                << allowed;
        };
        row("other path and query", "https://api.example.org/v1/a", "https://api.example.org/b?x=1",
            true);
        row("host in other case", "https://API.example.org/v1", "https://api.EXAMPLE.org/v2", true);
        // 443 is the default for https, so both URLs name the same origin.
        row("default port written out", "https://api.example.org/v1",
            "https://api.example.org:443/v2", true);
        row("other host", "https://api.example.org/v1", "https://evil.example.net/v1", false);
        row("subdomain", "https://example.org/v1", "https://api.example.org/v1", false);
        row("https to http", "https://api.example.org/v1", "http://api.example.org/v1", false);
        // Even the step up to https counts as another origin, though host and port agree.
        row("http to https", "http://127.0.0.1:8080/v1", "https://127.0.0.1:8080/v1", false);
        row("other port", "http://127.0.0.1:8080/v1", "http://127.0.0.1:8081/v1", false);
        // Without a port, http means 80. A comparison that let an unset port match anything would
        // pass 8080 here.
        row("port left out is not any port", "http://127.0.0.1/v1", "http://127.0.0.1:8080/v1",
            false);
        row("other loopback address", "http://127.0.0.1:8080/v1", "http://127.0.0.2:8080/v1", false);
        row("other scheme", "https://api.example.org/v1", "ftp://api.example.org/v1", false);
    }

    void allows()
    {
        QFETCH(QUrl, from);
        QFETCH(QUrl, to);
        QFETCH(bool, allowed);
        QCOMPARE(KeyedRedirectPolicy::allows(from, to), allowed);
    }

    void keyNeverFollowsToAnotherHost_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<int>("status");
        addServiceRows({301, 302, 303, 307, 308});
    }

    void keyNeverFollowsToAnotherHost()
    {
        QFETCH(Service, service);
        QFETCH(int, status);
        Fixture fixture;
        LoopbackHttpServer &second = fixture.second;
        // If the second server were not listening, its zero counts at the end would prove nothing.
        QVERIFY(second.port() != 0);
        fixture.first.setHandler([&second, status](const LoopbackHttpServer::Request &request) {
            return redirect(status, second.url(QString::fromLatin1(request.target)));
        });
        second.setHandler([service](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::Response::json(Fixture::answer(service));
        });

        const Attempt outcome = fixture.run(service);

        QVERIFY2(!outcome.succeeded, "a refused redirect must fail the request");
        // Allows up to ten non-digits between HTTP and the number, so "HTTP 307" matches without
        // fixing each service's wording.
        const QRegularExpression namesStatus(QStringLiteral("HTTP\\D{0,10}%1").arg(status));
        QVERIFY2(namesStatus.match(outcome.failure).hasMatch(), qPrintable(outcome.failure));
        QCOMPARE(fixture.first.requestCount(), 1);
        // Shows that the key was really sent; its absence elsewhere would otherwise say little.
        QVERIFY(carriesKey(fixture.first.requests().first()));
        // Counts connections as well, since merely opening one would already mean the redirect was
        // followed.
        QCOMPARE(second.connectionCount(), 0);
        QCOMPARE(second.requestCount(), 0);
    }

    void sameOriginRedirectIsFollowed_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<int>("status");
        // HTTP allows a POST to become a GET after 302, while 307 keeps method and body, so the
        // key has to survive both kinds.
        addServiceRows({302, 307});
    }

    void sameOriginRedirectIsFollowed()
    {
        QFETCH(Service, service);
        QFETCH(int, status);
        Fixture fixture;
        LoopbackHttpServer &first = fixture.first;
        // One server plays both parts: /v1/messages is redirected to /moved/v1/messages, and that
        // path gets the real answer. Without the prefix check the redirects would never end in an
        // answer.
        first.setHandler([&first, service, status](const LoopbackHttpServer::Request &request) {
            if (request.path.startsWith("/moved"))
                return LoopbackHttpServer::Response::json(Fixture::answer(service));
            return redirect(
                    status,
                    first.url(QStringLiteral("/moved") + QString::fromLatin1(request.target)));
        });

        const Attempt outcome = fixture.run(service);

        QVERIFY2(outcome.succeeded, qPrintable(outcome.failure));
        const QList<LoopbackHttpServer::Request> requests = first.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(1).path.startsWith("/moved"));
        QVERIFY(carriesKey(requests.at(1)));
    }
};

QTEST_GUILESS_MAIN(TestKeyedRedirectPolicy)
#include "TestKeyedRedirectPolicy.moc"
