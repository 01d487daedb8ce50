/*
 * Turns a provider's answer about its models into a list of options. fetch() picks the way by
 * provider: the built-in list, a GET through load(), or a run of the codex program, and hands the
 * raw bytes to the parser for that format. The parsers need no network or settings; they share
 * topList() and requireRead(), so one unreadable entry fails the whole list with a text naming the
 * provider and the place. fetchAndStore() wraps fetch() and touches the settings only after it has
 * succeeded.
 */
#include "core/llm/LLMModelDiscovery.h"

#include "core/net/HttpExchange.h"
#include "core/stt/ProcessRunner.h"
#include "models/LLMError.h"
#include "models/LLMModelCatalog.h"
#include "support/JSONObjectReader.h"
#include "support/StandardCompare.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Provider names for the error texts of parseAnthropic and parseCodex, which get no provider
// argument.
const QString anthropicListName = displayName(LLMProviderKind::anthropicAPI);
const QString codexListName = displayName(LLMProviderKind::codexCLI);

// Callers rely on this never returning: they go on to use the parsed value right after the check.
[[noreturn]] void unreadable(const QString &providerName, const QString &reason)
{
    throw LLMError::processFailed(providerName + QStringLiteral(": Modell-Liste nicht lesbar (")
                                  + reason + QStringLiteral(")."));
}

// The list under `key` of the document's top object; every failure is thrown as unreadable.
QJsonArray topList(const QByteArray &body, const QString &key, const QString &providerName)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        unreadable(providerName, parseError.errorString());
    // Valid JSON can still have an array at the top. It is passed on as a null value, so the
    // reader sees that there is no object instead of an empty one.
    JSONObjectReader top(document.isObject() ? QJsonValue(document.object()) : QJsonValue());
    const QJsonArray list = top.array(key);
    if (!top.ok())
        unreadable(providerName, top.failure());
    return list;
}

// The reader keeps its failure until asked, so one call here covers every read made on it before.
// With `list` "data" and `index` 3 the reason starts with "data[3]", counted from zero.
void requireRead(const JSONObjectReader &reader, const QString &providerName, const QString &list,
                 qsizetype index)
{
    if (!reader.ok())
        unreadable(providerName,
                   QStringLiteral("%1[%2] %3").arg(list).arg(index).arg(reader.failure()));
}

// Levels the effort capability offers: every key besides "supported" whose value is an object
// with a truth value under "supported". Other shapes are skipped.
bool anthropicSupportsReasoning(const std::optional<QJsonObject> &effort)
{
    if (!effort)
        return false;
    // Only a real boolean true goes on; a missing value, a string or a number means no reasoning.
    const QJsonValue supported = effort->value(QStringLiteral("supported"));
    if (!supported.isBool() || !supported.toBool())
        return false;
    QHash<QString, bool> levels;
    for (auto it = effort->constBegin(); it != effort->constEnd(); ++it) {
        if (it.key() == QStringLiteral("supported") || !it.value().isObject())
            continue;
        const QJsonValue level = it.value().toObject().value(QStringLiteral("supported"));
        if (level.isBool())
            levels.insert(it.key(), level.toBool());
    }
    // Support without any readable level counts as full support. {"supported": true, "low": true}
    // ends here too, because "low" is no object and was skipped above.
    if (levels.isEmpty())
        return true;
    const QStringList required = {QStringLiteral("low"), QStringLiteral("medium"),
                                  QStringLiteral("high"), QStringLiteral("max")};
    // A level that is not listed counts as unsupported: low, medium and high without max give
    // false. Levels beyond these four do not matter.
    return std::all_of(required.cbegin(), required.cend(),
                       [&levels](const QString &level) { return levels.value(level, false); });
}

} // namespace

QStringList LLMModelDiscovery::groqNonChatMarkers()
{
    // Keep these in lower case: parseOpenAICompatible lowers the id, not the marker, and matches
    // anywhere in it, so "whisper-large-v3" is dropped.
    return {QStringLiteral("whisper"), QStringLiteral("orpheus"), QStringLiteral("playai"),
            QStringLiteral("tts"),     QStringLiteral("guard"),   QStringLiteral("compound")};
}

QList<LLMModelOption> LLMModelDiscovery::parseOpenAICompatible(const QByteArray &body,
                                                               LLMProviderKind provider)
{
    const QString name = displayName(provider);
    const QJsonArray data = topList(body, QStringLiteral("data"), name);
    const bool groq = provider == LLMProviderKind::groq;
    const QStringList markers = groqNonChatMarkers();

    QList<LLMModelOption> options;
    for (qsizetype index = 0; index < data.size(); ++index) {
        // The id is the one field an entry must have. It is checked before the filters, so an
        // inactive entry without a readable id fails the list as well.
        JSONObjectReader entry(data.at(index));
        const QString id = entry.string(QStringLiteral("id"));
        requireRead(entry, name, QStringLiteral("data"), index);
        // "active" and "context_window" of another type count as absent.
        const QJsonObject object = data.at(index).toObject();
        // Only an explicit false drops the entry; servers that send no "active" keep all their
        // models.
        const QJsonValue active = object.value(QStringLiteral("active"));
        if (active.isBool() && !active.toBool())
            continue;
        // A second reader keeps a mistyped "context_window" from failing the entry: its failure is
        // only looked at here, and the model then stays in the list.
        JSONObjectReader contextReader(object);
        const auto contextWindow = contextReader.optionalInteger(QStringLiteral("context_window"));
        // The limit itself passes: 16384 is kept, 8192 is dropped, and a model that states no
        // window is kept.
        if (contextReader.ok() && contextWindow && *contextWindow < minimumContextWindow)
            continue;
        if (groq) {
            const QString lower = id.toLower();
            if (std::any_of(markers.cbegin(), markers.cend(),
                            [&lower](const QString &marker) { return lower.contains(marker); }))
                continue;
        }
        // These servers send no display name, so the id serves as both. The reasoning flag can be
        // true only for Groq, and its fragment is searched in the id as sent, not in lower case.
        options.append({id, id, groq && id.contains(QStringLiteral("gpt-oss"))});
    }
    // Ids that compare equal keep the server's order.
    std::stable_sort(options.begin(), options.end(),
                     [](const LLMModelOption &left, const LLMModelOption &right) {
                         return Text::standardCompare(left.id, right.id) < 0;
                     });
    return options;
}

// Nothing is filtered or sorted here. A model without "display_name" shows its id, and one without
// capabilities or without "effort" is listed as not reasoning.
QList<LLMModelOption> LLMModelDiscovery::parseAnthropic(const QByteArray &body)
{
    const QJsonArray data = topList(body, QStringLiteral("data"), anthropicListName);
    QList<LLMModelOption> options;
    for (qsizetype index = 0; index < data.size(); ++index) {
        JSONObjectReader entry(data.at(index));
        const QString id = entry.string(QStringLiteral("id"));
        const auto name = entry.optionalString(QStringLiteral("display_name"));
        const auto capabilities = entry.optionalObject(QStringLiteral("capabilities"));
        requireRead(entry, anthropicListName, QStringLiteral("data"), index);
        std::optional<QJsonObject> effort;
        if (capabilities) {
            // The nested object has a reader of its own, whose failure the check on `entry` cannot
            // see; hence the second requireRead, which reports the same index.
            JSONObjectReader capabilityReader(*capabilities);
            effort = capabilityReader.optionalObject(QStringLiteral("effort"));
            requireRead(capabilityReader, anthropicListName, QStringLiteral("data"), index);
        }
        options.append({id, name.value_or(id), anthropicSupportsReasoning(effort)});
    }
    return options;
}

QList<LLMModelOption> LLMModelDiscovery::parseCodex(const QByteArray &output)
{
    // Carries the priority next to the option for sorting only; it is dropped when the result is
    // built.
    struct Entry
    {
        LLMModelOption option;
        qint64 priority;
    };

    const QJsonArray models = topList(output, QStringLiteral("models"), codexListName);
    const QStringList required = {QStringLiteral("low"), QStringLiteral("medium"),
                                  QStringLiteral("high"), QStringLiteral("xhigh")};
    QList<Entry> entries;
    for (qsizetype index = 0; index < models.size(); ++index) {
        JSONObjectReader entry(models.at(index));
        const QString slug = entry.string(QStringLiteral("slug"));
        const auto name = entry.optionalString(QStringLiteral("display_name"));
        const auto visibility = entry.optionalString(QStringLiteral("visibility"));
        const auto priority = entry.optionalInteger(QStringLiteral("priority"));
        const auto levelList = entry.optionalArray(QStringLiteral("supported_reasoning_levels"));
        requireRead(entry, codexListName, QStringLiteral("models"), index);
        // Levels are read before the visibility test, so a malformed level in a hidden model fails
        // the whole catalogue too.
        QStringList efforts;
        for (const QJsonValue &level : levelList.value_or(QJsonArray())) {
            JSONObjectReader levelReader(level);
            efforts.append(levelReader.string(QStringLiteral("effort")));
            requireRead(levelReader, codexListName, QStringLiteral("models"), index);
        }
        // An absent visibility differs from "list" as well, so only models explicitly marked
        // "list" get through.
        if (visibility != QStringLiteral("list"))
            continue;
        // Unlike in the Anthropic list, no levels at all means no reasoning, since each of the
        // four must be found. Low, medium and high without xhigh also give false.
        const bool reasoning =
                std::all_of(required.cbegin(), required.cend(),
                            [&efforts](const QString &level) { return efforts.contains(level); });
        // A model without a priority gets the largest value and so sorts last.
        entries.append({{slug, name.value_or(slug), reasoning},
                        priority.value_or(std::numeric_limits<qint64>::max())});
    }
    // The smallest number comes first and ties keep the catalogue's order: priorities 5, none, 1,
    // 5 become 1, 5, 5, none.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &left, const Entry &right) {
        return left.priority < right.priority;
    });
    QList<LLMModelOption> options;
    for (const Entry &entry : entries)
        options.append(entry.option);
    return options;
}

// The settings, reader and locator are taken by value so that they live in the coroutine across
// its suspensions. The network manager is only referenced and must outlive the task.
QCoro::Task<QList<LLMModelOption>> LLMModelDiscovery::fetch(
        LLMProviderKind provider, IntelligenceSettings settings, QNetworkAccessManager &network,
        LLMBackendFactory::KeyReader secretReader,
        LLMBackendFactory::ExecutableLocator executableLocator)
{
    switch (provider) {
    case LLMProviderKind::claudeCLI:
        co_return LLMModelCatalog::builtInOptions(provider);
    case LLMProviderKind::codexCLI:
        co_return co_await fetchCodexCatalog(std::move(executableLocator));
    case LLMProviderKind::anthropicAPI: {
        // The key is fetched before the endpoint is built, so when both are at fault the error is
        // about the key.
        const std::optional<QString> key =
                co_await LLMBackendFactory::optionalAPIKey(provider, secretReader);
        if (!key)
            throw LLMError::providerNotAvailable(
                    QStringLiteral("Claude API braucht einen Anthropic-Key."));
        QNetworkRequest request(LLMBackendFactory::endpoint(
                provider, QStringLiteral("models?limit=1000"), settings));
        request.setRawHeader("x-api-key", key->toUtf8());
        request.setRawHeader("anthropic-version", "2023-06-01");
        const QByteArray body = co_await load(network, request, provider);
        co_return parseAnthropic(body);
    }
    case LLMProviderKind::groq:
    case LLMProviderKind::openAICompatible:
    case LLMProviderKind::ollama: {
        // Here the endpoint comes first: a base URL that is refused throws before the secrets
        // store is read.
        QNetworkRequest request(
                LLMBackendFactory::endpoint(provider, QStringLiteral("models"), settings));
        const std::optional<QString> key =
                co_await LLMBackendFactory::optionalAPIKey(provider, secretReader);
        // Ollama has no key, so its request goes out without an Authorization header.
        if (key)
            request.setRawHeader("Authorization", "Bearer " + key->toUtf8());
        const QByteArray body = co_await load(network, request, provider);
        co_return parseOpenAICompatible(body, provider);
    }
    }
    // Each case above returns or throws; only a value outside the enumeration gets here.
    co_return QList<LLMModelOption>();
}

QCoro::Task<QList<LLMModelOption>> LLMModelDiscovery::fetchAndStore(
        LLMProviderKind provider, IntelligenceSettings settings, QNetworkAccessManager &network,
        LLMBackendFactory::KeyReader secretReader,
        LLMBackendFactory::ExecutableLocator executableLocator)
{
    // A failure leaves through this co_await, before the store below. An empty list from a
    // successful fetch is stored like any other.
    const QList<LLMModelOption> models = co_await fetch(
            provider, settings, network, std::move(secretReader), std::move(executableLocator));
    if (provider != LLMProviderKind::openAICompatible && provider != LLMProviderKind::ollama)
        settings.setLiveModels(models, provider);
    co_return models;
}

QCoro::Task<QByteArray> LLMModelDiscovery::load(QNetworkAccessManager &network,
                                                QNetworkRequest request, LLMProviderKind provider)
{
    const QString name = displayName(provider);
    const auto timeout = std::chrono::milliseconds(std::llround(listTimeoutSeconds * 1000));
    const HttpExchange::Outcome outcome = co_await HttpExchange::send(
            network, request, QByteArrayLiteral("GET"), QByteArray(), timeout);
    if (outcome.timedOut)
        throw LLMError::timeout();
    // The status is judged before the client's error, because Qt also reports an error for answers
    // such as 404; that one ends as "HTTP 404". Any status but 200 is a failure, 204 included.
    if (outcome.status) {
        if (*outcome.status == 401 || *outcome.status == 403)
            throw LLMError::providerNotAvailable(
                    name + QStringLiteral(": API-Key ungültig oder abgelaufen."));
        if (*outcome.status != 200)
            throw LLMError::processFailed(name + QStringLiteral(": HTTP ")
                                          + QString::number(*outcome.status));
    } else if (outcome.error != QNetworkReply::NoError) {
        // Without a status the host never answered over HTTP. The message names the host from the
        // URL, so the user can see which configured server was tried.
        if (HttpExchange::isUnreachable(outcome.error)) {
            const QString host = request.url().host();
            throw LLMError::providerNotAvailable(
                    name + QStringLiteral(" ist unter ")
                    + (host.isEmpty() ? QStringLiteral("dem Endpoint") : host)
                    + QStringLiteral(" nicht erreichbar."));
        }
        throw LLMError::processFailed(outcome.errorText);
    }
    co_return outcome.body;
}

QCoro::Task<QList<LLMModelOption>> LLMModelDiscovery::fetchCodexCatalog(
        LLMBackendFactory::ExecutableLocator executableLocator)
{
    const QString program = QStringLiteral("codex");
    const std::optional<QString> path = executableLocator(program);
    if (!path)
        throw LLMBackendFactory::programNotFound(program);

    const QStringList arguments = {QStringLiteral("debug"), QStringLiteral("models")};
    // After the handlers exactly one of the two is set: a failure is thrown at once, so `result`
    // can be dereferenced below without a check.
    std::optional<ProcessRunner::Result> result;
    std::optional<LLMError> failure;
    try {
        result = co_await ProcessRunner::run(*path, arguments, codexCatalogTimeoutSeconds);
    } catch (const ProcessRunnerError &) {
        // Every ProcessRunnerError is reported as a timeout, any other Error with its own user
        // text. Exceptions of other types pass through unchanged.
        failure = LLMError::timeout();
    } catch (const Error &error) {
        failure = LLMError::processFailed(error.userText());
    }
    if (failure)
        throw *failure;
    if (result->exitCode != 0) {
        // The first text that is not empty wins: standard error, then standard output, then the
        // code, so a silent exit with 3 reads "(Exit 3).".
        const QString detail = !result->standardError.isEmpty() ? result->standardError
                : !result->standardOutput.isEmpty()
                ? result->standardOutput
                : QStringLiteral("Exit ") + QString::number(result->exitCode);
        throw LLMError::processFailed(QStringLiteral("Codex CLI: Modell-Katalog nicht abrufbar (")
                                      + detail + QStringLiteral(")."));
    }
    co_return parseCodex(result->standardOutput.toUtf8());
}
