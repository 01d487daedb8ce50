#include "AwaitTask.h"
#include "TempHome.h"
#include "core/llm/CommandLineBackend.h"
#include "core/llm/LLMBackendFactory.h"
#include "models/AppSettings.h"
#include "models/IntelligenceSettings.h"
#include "models/LLMError.h"
#include "storage/SecretsStore.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(LLMProviderKind)

namespace {

// A reader that answers as told and counts its calls and the services it was asked for.
struct ScriptedReader
{
    std::optional<QString> key;
    bool fails = false;
    QStringList services;

    LLMBackendFactory::KeyReader reader()
    {
        return [this](SecretsStore store) -> QCoro::Task<std::optional<QString>> {
            services.append(store.service());
            if (fails)
                throw SecretsStoreError::unhandledStatus(-25293, QStringLiteral("gesperrt"));
            co_return key;
        };
    }
};

bool writeProgram(const QString &path, bool executable)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    return file.setPermissions(permissions);
}

} // namespace

class TestLLMBackendFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endpoint_data()
    {
        QTest::addColumn<LLMProviderKind>("provider");
        QTest::addColumn<QString>("stored"); // empty: the built-in base
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url"); // empty: refused with `failure`
        QTest::addColumn<QString>("failure");

        const auto invalid = [](const char *provider, const char *base) {
            return LLMError::providerNotAvailable(
                           QString::fromUtf8(provider) + QStringLiteral(": ")
                           + QString::fromUtf8(base)
                           + QStringLiteral(" ist keine gültige Endpoint-URL."))
                    .developerText();
        };
        using P = LLMProviderKind;
        QTest::newRow("built-in groq")
                << P::groq << QString() << "chat/completions"
                << "https://api.groq.com/openai/v1/chat/completions" << QString();
        QTest::newRow("built-in ollama")
                << P::ollama << QString() << "chat/completions"
                << "http://localhost:11434/v1/chat/completions" << QString();
        QTest::newRow("several trailing slashes")
                << P::openAICompatible << " http://127.0.0.1:8080/v1/// \n"
                << "chat/completions"
                << "http://127.0.0.1:8080/v1/chat/completions" << QString();
        QTest::newRow("query kept") << P::anthropicAPI << "https://proxy.example/v1/"
                                    << "models?limit=1000"
                                    << "https://proxy.example/v1/models?limit=1000" << QString();
        QTest::newRow("upper-case scheme") << P::groq << "HTTPS://proxy.example/v1"
                                           << "models"
                                           << "https://proxy.example/v1/models" << QString();
        QTest::newRow("host and port without scheme")
                << P::ollama << "localhost:11434/"
                << "chat/completions" << QString() << invalid("Ollama (lokal)", "localhost:11434/");
        QTest::newRow("bare host name") << P::groq << "api.groq.com"
                                        << "models" << QString() << invalid("Groq", "api.groq.com");
        QTest::newRow("file scheme")
                << P::openAICompatible << "file:///etc"
                << "chat/completions" << QString() << invalid("OpenAI-kompatibel", "file:///etc");
        QTest::newRow("ftp scheme") << P::openAICompatible << "ftp://example.org/v1"
                                    << "chat/completions" << QString()
                                    << invalid("OpenAI-kompatibel", "ftp://example.org/v1");
        QTest::newRow("no host") << P::anthropicAPI << "https:///v1"
                                 << "messages" << QString()
                                 << invalid("Claude API (Anthropic-Key)", "https:///v1");
        QTest::newRow("space inside")
                << P::groq << "https://pro xy.example/v1"
                << "models" << QString() << invalid("Groq", "https://pro xy.example/v1");
        // A key is sent only where nobody on the way reads it; the refusal shows no credentials.
        const auto plain = [](const char *provider, const char *origin) {
            return LLMError::providerNotAvailable(
                           QString::fromUtf8(provider) + QStringLiteral(": ")
                           + QString::fromUtf8(origin)
                           + QStringLiteral(" ist unverschlüsselt — der API-Key wird nur über "
                                            "https gesendet (http nur an diesen Rechner)."))
                    .developerText();
        };
        QTest::newRow("key over plain http to another host")
                << P::openAICompatible << "http://user:geheim@lan.example:8080/v1?token=t"
                << "chat/completions" << QString()
                << plain("OpenAI-kompatibel", "http://lan.example:8080");
        QTest::newRow("Anthropic key over plain http")
                << P::anthropicAPI << "http://proxy.example/v1"
                << "messages" << QString()
                << plain("Claude API (Anthropic-Key)", "http://proxy.example");
        QTest::newRow("key over http to this machine")
                << P::groq << "http://localhost:8080/openai/v1"
                << "chat/completions"
                << "http://localhost:8080/openai/v1/chat/completions" << QString();
        QTest::newRow("keyless Ollama keeps plain http")
                << P::ollama << "http://gpu-box.lan:11434/v1"
                << "chat/completions"
                << "http://gpu-box.lan:11434/v1/chat/completions" << QString();
        QTest::newRow("command-line provider")
                << P::claudeCLI << "https://example.org"
                << "messages" << QString()
                << LLMError::providerNotAvailable(
                           QStringLiteral("Claude CLI (Abo-Login) hat keinen Endpoint."))
                           .developerText();
    }

    void endpoint()
    {
        QFETCH(LLMProviderKind, provider);
        QFETCH(QString, stored);
        QFETCH(QString, path);
        QFETCH(QString, url);
        QFETCH(QString, failure);
        QTemporaryDir directory;
        SettingsStore store(directory.filePath(QStringLiteral("Vexlo.json")));
        if (!stored.isEmpty())
            store.setValue(AppSettings::llmBaseURL(provider), stored);
        const IntelligenceSettings settings(store);
        try {
            const QUrl endpoint = LLMBackendFactory::endpoint(provider, path, settings);
            QVERIFY2(failure.isEmpty(), qPrintable(endpoint.toString()));
            QCOMPARE(endpoint.toString(QUrl::FullyEncoded), url);
        } catch (const LLMError &error) {
            QCOMPARE(error.developerText(), failure);
        }
    }

    void apiKey_data()
    {
        QTest::addColumn<LLMProviderKind>("provider");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("service"); // empty: the reader is not called
        QTest::addColumn<QString>("key"); // empty: a failure, given in `failure`
        QTest::addColumn<QString>("failure");

        const auto missing = [](const char *provider) {
            return LLMError::providerNotAvailable(
                           QString::fromUtf8(provider)
                           + QStringLiteral(
                                   ": API-Key fehlt — in den KI-Einstellungen hinterlegen."))
                    .developerText();
        };
        using P = LLMProviderKind;
        const auto text = [](const char *value) { return std::optional<QString>(value); };
        QTest::newRow("trailing line break dropped")
                << P::groq << text("gsk_1\n") << false << "app.vexlo.Vexlo.groq"
                << "gsk_1" << QString();
        QTest::newRow("openai-compatible store") << P::openAICompatible << text(" sk-2 ") << false
                                                 << "app.vexlo.Vexlo.openai-compatible"
                                                 << "sk-2" << QString();
        QTest::newRow("only spaces is missing")
                << P::anthropicAPI << text("   ") << false << "app.vexlo.Vexlo.anthropic"
                << QString() << missing("Claude API (Anthropic-Key)");
        QTest::newRow("no item is missing")
                << P::groq << std::optional<QString>() << false << "app.vexlo.Vexlo.groq"
                << QString() << missing("Groq");
        QTest::newRow("read fails")
                << P::groq << text("gsk_1") << true << "app.vexlo.Vexlo.groq" << QString()
                << LLMError::providerNotAvailable(
                           QStringLiteral("Groq: Key nicht aus der Keychain lesbar (")
                           + SecretsStoreError::unhandledStatus(-25293, QStringLiteral("gesperrt"))
                                     .userText()
                           + QStringLiteral(")."))
                           .developerText();
        for (P provider : {P::ollama, P::claudeCLI, P::codexCLI})
            QTest::newRow(qPrintable(rawValue(provider) + QStringLiteral(" reads no key")))
                    << provider << text("x") << true << QString() << QString() << QString();
    }

    void apiKey()
    {
        QFETCH(LLMProviderKind, provider);
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, readFails);
        QFETCH(QString, service);
        QFETCH(QString, key);
        QFETCH(QString, failure);
        ScriptedReader scripted{stored, readFails, {}};
        const auto outcome =
                awaitTask(LLMBackendFactory::optionalAPIKey(provider, scripted.reader()));
        QCOMPARE(scripted.services, service.isEmpty() ? QStringList() : QStringList{service});
        if (!failure.isEmpty()) {
            QCOMPARE(outcome.errorText(), failure);
        } else {
            QVERIFY2(outcome.succeeded(), qPrintable(outcome.errorText()));
            QCOMPARE(*outcome.value,
                     key.isEmpty() ? std::optional<QString>() : std::optional<QString>(key));
        }
    }

    void candidatePaths()
    {
        TempHome home;
        const QString root = home.path();
        QCOMPARE(CommandLineBackend::candidatePaths(QStringLiteral("codex")),
                 QStringList({"/opt/homebrew/bin/codex", "/usr/local/bin/codex",
                              root + "/.codex/local/codex", root + "/.npm-global/bin/codex",
                              root + "/.local/bin/codex"}));
    }

    void locateExecutable()
    {
        TempHome home;
        const QString name = QStringLiteral("vexlo-test-program");
        QVERIFY(!LLMBackendFactory::locateExecutable(name));

        // A folder and a file without the execute bit are passed over for a later candidate.
        QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/.vexlo-test-program/local/") + name));
        QVERIFY(writeProgram(home.path() + QStringLiteral("/.npm-global/bin/") + name, false));
        QVERIFY(!LLMBackendFactory::locateExecutable(name));
        const QString later = home.path() + QStringLiteral("/.local/bin/") + name;
        QVERIFY(writeProgram(later, true));
        QCOMPARE(LLMBackendFactory::locateExecutable(name), later);

        // Asked afresh: a program installed meanwhile in an earlier place wins.
        const QString earlier = home.path() + QStringLiteral("/.npm-global/bin/") + name;
        QVERIFY(QFile::setPermissions(earlier, QFile::ReadOwner | QFile::ExeOwner));
        QCOMPARE(LLMBackendFactory::locateExecutable(name), earlier);
    }
};

QTEST_GUILESS_MAIN(TestLLMBackendFactory)
#include "TestLLMBackendFactory.moc"
