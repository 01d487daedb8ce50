/*
 * Reads, writes and deletes single keychain items through QtKeychain jobs wrapped in coroutines.
 * readItem(), saveItem() and removeItem() each build a job, wait for it in runJob() and turn its
 * error into a SecretsStoreError; the class methods only add the service name. After a failed read
 * the Secret Service is also asked over D-Bus whether the item is locked. The migration chains a
 * read, a save if needed and a second read before it drops the plain text from the settings.
 */
#include "storage/SecretsStore.h"

#include "BuildConfig.h"
#include "support/Logging.h"
#include "support/SettingsStore.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QStringDecoder>
#include <QStringEncoder>

#include <qt6keychain/keychain.h>

namespace {

const QString legacyGroqKey = QStringLiteral("groq_api_key");

// Starts the job from the event loop, after the caller is already waiting for finished(): some
// back-ends report a failure from inside start().
QCoro::Task<void> runJob(QKeychain::Job &job)
{
    // The jobs are local variables of the calling coroutines, which still read error() and data
    // after finished(); a job that deleted itself would break both.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QMetaObject::invokeMethod(&job, &QKeychain::Job::start, Qt::QueuedConnection);
    co_await qCoro(&job, &QKeychain::Job::finished);
}

// Callers first handle the errors that have a meaning of their own and come here with the rest.
// The job's error number becomes the status.
[[noreturn]] void throwFailure(const QKeychain::Job &job)
{
    throw SecretsStoreError::unhandledStatus(qint32(job.error()), job.errorString());
}

// Whether the Secret Service holds the item in a locked collection. The keychain cannot unlock it
// without a prompt and then reports it as missing. False when the service does not answer (the
// keychain runs over another back-end).
QCoro::Task<bool> isInLockedCollection(QString service, QString account)
{
    QDBusMessage search = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // The attributes the keychain gives its items.
    const QMap<QString, QString> attributes{{QStringLiteral("server"), service},
                                            {QStringLiteral("user"), account}};
    // Qt can only marshal the map into a D-Bus message once its type is registered; the static
    // does this on the first call alone.
    static const QMetaType registered = qDBusRegisterMetaType<QMap<QString, QString>>();
    Q_UNUSED(registered)
    search << QVariant::fromValue(attributes);
    // Asking must not launch a service that is not running. The call below gives up after 2000
    // milliseconds.
    search.setAutoStartService(false);
    const QDBusMessage answer = co_await QDBusConnection::sessionBus().asyncCall(search, 2000);
    // SearchItems answers with two lists, first the unlocked items and then the locked ones, hence
    // the size of two and the index 1. A timeout or an error reply ends here as "not locked".
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 2)
        co_return false;
    const QList<QDBusObjectPath> locked =
            qdbus_cast<QList<QDBusObjectPath>>(answer.arguments().at(1));
    co_return !locked.isEmpty();
}

QCoro::Task<std::optional<QString>> readItem(QString service, QString account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    co_await runJob(job);
    // The lock is checked before EntryNotFound, or a locked key would pass as a missing one. A
    // successful read skips the D-Bus call.
    if (job.error() != QKeychain::NoError && co_await isInLockedCollection(service, account))
        throw SecretsStoreError::locked(service);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throwFailure(job);
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a further
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() works lazily: the conversion to QString does the decoding, so hasError() means
    // something only after this line and the type must not become auto.
    const QString text = decoder.decode(job.binaryData());
    // Undecodable data counts as no item, so the migration then saves its key over it.
    if (decoder.hasError())
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<void> saveItem(QString service, QString value, QString account)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // The conversion to QByteArray runs the encoder, so the error check has to follow it. Nothing
    // has been sent to the keychain by then.
    const QByteArray bytes = encoder.encode(value);
    if (encoder.hasError()) // an unpaired surrogate cannot be stored without loss
        throw SecretsStoreError::invalidData();
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setTextData(QString::fromUtf8(bytes));
    co_await runJob(job);
    if (job.error() != QKeychain::NoError)
        throwFailure(job);
}

QCoro::Task<void> removeItem(QString service, QString account)
{
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    co_await runJob(job);
    // An item that is already gone is the wanted result, so EntryNotFound is no failure.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throwFailure(job);
}

} // namespace

SecretsStoreError::SecretsStoreError(Case errorCase, qint32 status, QString systemMessage,
                                     QString service)
    : m_case(errorCase), m_status(status), m_systemMessage(std::move(systemMessage)),
      m_service(std::move(service))
{ }

SecretsStoreError SecretsStoreError::unhandledStatus(qint32 status, QString systemMessage)
{
    // Trimming turns a message of mere white space into an empty one, so that userText() falls
    // back to the number.
    return SecretsStoreError(Case::UnhandledStatus, status, systemMessage.trimmed());
}

SecretsStoreError SecretsStoreError::invalidData()
{
    return SecretsStoreError(Case::InvalidData, 0, QString());
}

SecretsStoreError SecretsStoreError::locked(const QString &service)
{
    return SecretsStoreError(Case::Locked, 0, QString(), service);
}

namespace {

// The provider whose key a service holds, as the texts name it.
QString providerName(const QString &service)
{
    // The first entries must match the suffixes used by the factory functions below, such as
    // SecretsStore::groq(); otherwise the text shows the raw service name.
    static const QList<std::pair<QString, QString>> names = {
            {QStringLiteral("groq"), QStringLiteral("Groq")},
            {QStringLiteral("anthropic"), QStringLiteral("Anthropic")},
            {QStringLiteral("openai-compatible"), QStringLiteral("OpenAI-kompatibel")},
            {QStringLiteral("deepl"), QStringLiteral("DeepL")},
            {QStringLiteral("elevenlabs"), QStringLiteral("ElevenLabs")},
    };
    // The full names are compared, so the suffix "deepl" matches only the application id followed
    // by ".deepl". A service outside the table is returned unchanged.
    for (const auto &[suffix, name] : names) {
        if (service == SecretsStore::serviceName(suffix))
            return name;
    }
    return service;
}

} // namespace

QString SecretsStoreError::userText() const
{
    switch (m_case) {
    case Case::UnhandledStatus:
        // The backend's message wins; with an empty one, status 5 gives "Keychain-Fehler 5."
        if (!m_systemMessage.isEmpty())
            return m_systemMessage;
        return QStringLiteral("Keychain-Fehler ") + QString::number(m_status) + QLatin1Char('.');
    case Case::Locked:
        return QStringLiteral(
                       "Schlüsselbund gesperrt: Der %1-API-Key kann erst nach dem Entsperren "
                       "gelesen werden.")
                .arg(providerName(m_service));
    case Case::InvalidData:
        break;
    }
    return QStringLiteral("Keychain-Daten sind ungültig.");
}

// Gives the case with its number or service, for example "unhandledStatus(5)", and leaves the
// backend's message out.
QString SecretsStoreError::developerText() const
{
    switch (m_case) {
    case Case::UnhandledStatus:
        return QStringLiteral("unhandledStatus(") + QString::number(m_status) + QLatin1Char(')');
    case Case::Locked:
        return QStringLiteral("locked(") + m_service + QLatin1Char(')');
    case Case::InvalidData:
        break;
    }
    return QStringLiteral("invalidData");
}

SecretsStore::SecretsStore(QString service) : m_service(std::move(service)) { }

QString SecretsStore::serviceName(const QString &suffix)
{
    // The macro has to expand to a string literal, because it is joined with the dot at compile
    // time.
    return QStringLiteral(VEXLO_APPLICATION_ID ".") + suffix;
}

QString SecretsStore::apiKeyAccount()
{
    return QStringLiteral("api-key");
}

SecretsStore SecretsStore::groq()
{
    return SecretsStore(serviceName(QStringLiteral("groq")));
}

SecretsStore SecretsStore::anthropic()
{
    return SecretsStore(serviceName(QStringLiteral("anthropic")));
}

SecretsStore SecretsStore::openAICompatible()
{
    return SecretsStore(serviceName(QStringLiteral("openai-compatible")));
}

SecretsStore SecretsStore::deepL()
{
    return SecretsStore(serviceName(QStringLiteral("deepl")));
}

SecretsStore SecretsStore::elevenLabs()
{
    return SecretsStore(serviceName(QStringLiteral("elevenlabs")));
}

QCoro::Task<std::optional<QString>> SecretsStore::read(QString account) const
{
    // Not a coroutine itself: the service name is copied into readItem()'s parameter at the call,
    // so the task does not depend on this object and a temporary store may start it. save() and
    // remove() work the same way.
    return readItem(m_service, std::move(account));
}

QCoro::Task<void> SecretsStore::save(QString value, QString account) const
{
    return saveItem(m_service, std::move(value), std::move(account));
}

QCoro::Task<void> SecretsStore::remove(QString account) const
{
    return removeItem(m_service, std::move(account));
}

QCoro::Task<void> SecretsStore::migrateGroqAPIKeyFromUserDefaults(SettingsStore &settings) const
{
    // Copied before the first co_await, since the store object may be gone when the coroutine
    // resumes.
    const QString service = m_service;
    const QString legacyKey = settings.string(legacyGroqKey).trimmed();
    if (legacyKey.isEmpty())
        co_return;
    const QString account = apiKeyAccount();
    try {
        const std::optional<QString> existing = co_await readItem(service, account);
        // A key already in the keychain wins: with "A" stored there and "B" in the settings, "A"
        // stays and "B" is dropped after the check below.
        if (!existing || existing->isEmpty())
            co_await saveItem(service, legacyKey, account);
        // Read back even when nothing was saved. The settings entry goes only after a non-empty
        // key has come out of the keychain, so a failure on the way cannot lose the only copy.
        const std::optional<QString> verified = co_await readItem(service, account);
        if (verified && !verified->isEmpty()) {
            settings.remove(legacyGroqKey);
            co_return;
        }
        Log::warning(QStringLiteral("Groq API-Key migration: Keychain nicht verifizierbar — "
                                    "Klartext-Key bleibt für Retry erhalten."));
    } catch (const SecretsStoreError &error) {
        // An exception from any of the three steps lands here, before the settings entry has been
        // removed.
        Log::warning(QStringLiteral("Groq API-Key migration failed: ") + error.userText());
    }
}
