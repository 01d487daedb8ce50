/*
 * Turns one text into one request to DeepL and the reply into a translation or a TranslateError.
 * translate() goes through fixed steps: refuse blank text, read and trim the key, pick the host by
 * the key, send, sort out time-out, network and status failures, and only then decode the body.
 * The kind of error carries meaning: noProviderAvailable stands for a missing, rejected or used-up
 * key and for no connection, apiError for other failed requests and replies that do not decode.
 * The object keeps no state between calls beyond its constructor arguments.
 */
#include "core/translation/DeepLTranslator.h"

#include "core/net/HttpExchange.h"
#include "models/TranslateError.h"
#include "storage/SecretsStore.h"
#include "support/Error.h"
#include "support/JSONObjectReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <chrono>
#include <cmath>

namespace {

// Shared by isAvailable() and translate(), so both agree on what counts as a key: a stored value
// of white space alone is treated like no key at all.
std::optional<QString> trimmedKey(const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    const QString trimmed = key->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

// Every entry of the list is checked, also those after the first, so one malformed later entry
// makes the whole reply an error although its text would not be used.
std::optional<QString> DeepLTranslator::firstTranslation(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw TranslateError::apiError(QStringLiteral("DeepL-Antwort nicht dekodierbar: ")
                                       + parseError.errorString());
    JSONObjectReader response(document.isObject() ? QJsonValue(document.object()) : QJsonValue());
    const QJsonArray translations = response.array(QStringLiteral("translations"));
    QString failure = response.failure();
    std::optional<QString> first;
    // The loop ends at the first failure, and the index goes into the message: a fault in the
    // second entry is reported as "translations[1]: ...".
    for (qsizetype index = 0; failure.isEmpty() && index < translations.size(); ++index) {
        JSONObjectReader translation(translations.at(index));
        const QString text = translation.string(QStringLiteral("text"));
        // Read only for the check by ok() below; the value itself is not used.
        translation.optionalString(QStringLiteral("detected_source_language"));
        if (!translation.ok())
            failure = QStringLiteral("translations[%1]: %2").arg(index).arg(translation.failure());
        else if (!first)
            first = text;
    }
    if (!failure.isEmpty())
        throw TranslateError::apiError(QStringLiteral("DeepL-Antwort nicht dekodierbar: ")
                                       + failure);
    return first;
}

namespace {

// Maps a status other than 200 to an error. Key and quota problems become noProviderAvailable, the
// rate limit an apiError. For other statuses the server's own message is preferred: a 400 with
// {"message": "Bad"} gives "DeepL: Bad", a 503 with an HTML page gives "DeepL HTTP 503".
TranslateError statusError(int status, const QByteArray &body)
{
    switch (status) {
    case 401:
    case 403:
        return TranslateError::noProviderAvailable(
                QStringLiteral("DeepL-Key ungültig oder abgelaufen."));
    case 429:
        return TranslateError::apiError(
                QStringLiteral("DeepL Rate-Limit erreicht — kurz warten oder Plan upgraden."));
    case 456:
        return TranslateError::noProviderAvailable(
                QStringLiteral("DeepL-Quota für diesen Monat aufgebraucht."));
    default:
        if (const auto message = DeepLTranslator::extractErrorMessage(body))
            return TranslateError::apiError(QStringLiteral("DeepL: ") + *message);
        return TranslateError::apiError(QStringLiteral("DeepL HTTP ") + QString::number(status));
    }
}

} // namespace

DeepLTranslator::BaseURLs DeepLTranslator::defaultBaseURLs()
{
    return {QUrl(QStringLiteral("https://api-free.deepl.com")),
            QUrl(QStringLiteral("https://api.deepl.com"))};
}

DeepLTranslator::KeyProvider DeepLTranslator::keychainKeyProvider()
{
    return []() -> QCoro::Task<std::optional<QString>> {
        co_return co_await SecretsStore::deepL().read(SecretsStore::apiKeyAccount());
    };
}

DeepLTranslator::DeepLTranslator(QNetworkAccessManager &network, KeyProvider keyProvider,
                                 double timeoutSeconds, BaseURLs baseURLs)
    : m_network(&network), m_keyProvider(std::move(keyProvider)), m_timeoutSeconds(timeoutSeconds),
      m_baseURLs(std::move(baseURLs))
{ }

QString DeepLTranslator::identifier() const
{
    return QStringLiteral("deepl");
}

QUrl DeepLTranslator::endpoint(const QString &key, const BaseURLs &baseURLs)
{
    // A copy, so the base stays as it was. setPath() replaces a path the base may have and keeps
    // its scheme, host and port.
    QUrl url = key.endsWith(QStringLiteral(":fx")) ? baseURLs.free : baseURLs.paid;
    url.setPath(QStringLiteral("/v2/translate"));
    return url;
}

QJsonObject DeepLTranslator::requestBody(const QString &text, const QString &targetLanguage)
{
    // DeepL takes a list of texts. Only one is sent, which is why firstTranslation() needs no more
    // than the first entry of the reply.
    return QJsonObject{
            {QStringLiteral("text"), QJsonArray{text}},
            {QStringLiteral("target_lang"), targetLanguage.toUpper().trimmed()},
            {QStringLiteral("formality"), QStringLiteral("prefer_less")},
    };
}

std::optional<QString> DeepLTranslator::extractErrorMessage(const QByteArray &body)
{
    // A body that is not JSON gives a null document, which is not an object, so an HTML error page
    // ends in "none" and not in an exception.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue message = document.object().value(QStringLiteral("message"));
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

QCoro::Task<bool> DeepLTranslator::isAvailable()
{
    try {
        // The await stays inside the try block, so a key provider that fails while suspended also
        // counts as "not available".
        co_return trimmedKey(co_await m_keyProvider()).has_value();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<QString> DeepLTranslator::translate(QString text, QString targetLanguage)
{
    // Checked before the key is read, so blank text costs neither access to the store nor a
    // request.
    const QString trimmedText = text.trimmed();
    if (trimmedText.isEmpty())
        throw TranslateError::emptyResponse();

    std::optional<QString> storedKey;
    // Keeps what the provider threw, so that a failed read and a missing key get different
    // messages.
    std::exception_ptr readFailure;
    try {
        storedKey = co_await m_keyProvider();
    } catch (...) {
        readFailure = std::current_exception();
    }
    if (readFailure)
        throw TranslateError::noProviderAvailable(
                QStringLiteral("DeepL-Key konnte nicht aus der Keychain gelesen werden: ")
                + Errors::userText(readFailure));
    const std::optional<QString> key = trimmedKey(storedKey);
    if (!key)
        throw TranslateError::noProviderAvailable(
                QStringLiteral("DeepL-Key fehlt. Trag ihn in den Einstellungen ein."));

    // The trimmed key decides both the host and the Authorization header. Stray white space after
    // ":fx" would otherwise select the paid host.
    QNetworkRequest request(endpoint(*key, m_baseURLs));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Authorization", "DeepL-Auth-Key " + key->toUtf8());
    const QByteArray body =
            QJsonDocument(requestBody(trimmedText, targetLanguage)).toJson(QJsonDocument::Compact);
    // Rounded to whole milliseconds, not cut off: 8.0 s gives 8000 ms, 1.2346 s gives 1235 ms.
    const auto timeout = std::chrono::milliseconds(std::llround(m_timeoutSeconds * 1000));
    const HttpExchange::Outcome outcome =
            co_await HttpExchange::send(*m_network, request, "POST", body, timeout);

    // Comes first, so a time-out is reported as such whatever status or network error the outcome
    // also holds.
    if (outcome.timedOut)
        throw TranslateError::timeout();
    // Without a status there was no HTTP answer to judge, so the network error decides. With one,
    // only exactly 200 goes on to decoding; another success code such as 204 is an error too.
    if (!outcome.status) {
        if (HttpExchange::isUnreachable(outcome.error))
            throw TranslateError::noProviderAvailable(
                    QStringLiteral("Keine Internet-Verbindung — DeepL braucht Online-Zugriff."));
        if (outcome.error != QNetworkReply::NoError)
            throw TranslateError::apiError(outcome.errorText);
    } else if (*outcome.status != 200) {
        throw statusError(*outcome.status, outcome.body);
    }

    const std::optional<QString> translation = firstTranslation(outcome.body);
    // The reply decoded but its list was empty. An entry with an empty text is not this case and
    // is returned as it is.
    if (!translation)
        throw TranslateError::emptyResponse();
    co_return *translation;
}
