#pragma once

#include "core/translation/TranslateProvider.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// Translations from DeepL's translation API (version 2) with the user's DeepL key. Every failure
// is a TranslateError with a German text that says what to do, so the translation service can go
// on with the next provider. The key is read afresh for every call.
class DeepLTranslator : public TranslateProvider
{
public:
    // Gives the DeepL key, or none; may throw.
    using KeyProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    // DeepL serves keys of its free plan (ending in ":fx") and paid keys from different hosts.
    struct BaseURLs
    {
        QUrl free;
        QUrl paid;
    };

    static BaseURLs defaultBaseURLs();
    // The DeepL item of the secrets store, account "api-key".
    static KeyProvider keychainKeyProvider();

    // network: shared, not owned. The container passes an 8-second time-out; tests pass loopback
    // bases.
    DeepLTranslator(QNetworkAccessManager &network, KeyProvider keyProvider = keychainKeyProvider(),
                    double timeoutSeconds = 8.0, BaseURLs baseURLs = defaultBaseURLs());

    QString identifier() const override;
    // A key that is not blank; false when none is stored or the store cannot be read.
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<QString> translate(QString text, QString targetLanguage) override;

    // The free base for a key ending in ":fx", else the paid one, followed by "/v2/translate".
    // The key is taken as given (callers trim it).
    static QUrl endpoint(const QString &key, const BaseURLs &baseURLs = defaultBaseURLs());
    // {"text": [text], "target_lang": the code upper-cased and trimmed, "formality": "prefer_less"}
    static QJsonObject requestBody(const QString &text, const QString &targetLanguage);
    // The first translation's text exactly as sent; none for an empty list. Throws
    // TranslateError::apiError for a body that does not decode.
    static std::optional<QString> firstTranslation(const QByteArray &body);
    // The text under "message" of a JSON object body; none when there is no such text.
    static std::optional<QString> extractErrorMessage(const QByteArray &body);

private:
    QNetworkAccessManager *m_network;
    KeyProvider m_keyProvider;
    double m_timeoutSeconds;
    BaseURLs m_baseURLs;
};
