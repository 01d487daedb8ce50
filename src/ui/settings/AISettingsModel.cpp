/*
 * Keeps one key field per service and the state of the provider test for the settings pane.
 * Fields, edited marks and services() share one index, so a row number from QML addresses all
 * three. Typed text goes through edit() into its field and marks it; finishEditing() clears the
 * mark and hands the text to the field's commit(). A test runs as a coroutine that reports back
 * through setTest(), guarded by a generation number that each newer test or showTest() raises.
 */
#include "ui/settings/AISettingsModel.h"

#include "core/llm/LLMProviderProbe.h"
#include "storage/SecretsStore.h"
#include "support/SettingsStore.h"

namespace {

SecretsStore storeFor(const QString &service)
{
    if (service == QLatin1String("anthropic"))
        return SecretsStore::anthropic();
    if (service == QLatin1String("openai-compatible"))
        return SecretsStore::openAICompatible();
    if (service == QLatin1String("deepl"))
        return SecretsStore::deepL();
    if (service == QLatin1String("elevenlabs"))
        return SecretsStore::elevenLabs();
    // "groq" ends here, and so does a name without a branch above: a service added to services()
    // alone would share Groq's item.
    return SecretsStore::groq();
}

} // namespace

AISettingsModel::AISettingsModel(QObject *parent)
    : AISettingsModel(SettingsStore::standard(), parent)
{ }

AISettingsModel::AISettingsModel(SettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    for (const QString &service : services()) {
        // Only Groq's key once lived as plain text in the settings.
        const std::optional<QString> legacyKey = service == QLatin1String("groq")
                ? std::optional<QString>(QStringLiteral("groq_api_key"))
                : std::nullopt;
        // Both vectors grow together in the order of services(); keyField() and the edited marks
        // depend on that.
        m_fields.push_back(APIKeyField::keychain(storeFor(service), legacyKey, settings));
        m_edited.push_back(false);
    }
}

AISettingsModel::~AISettingsModel()
{
    // The fields' jobs run on after the fields are gone.
    finishAll();
}

QStringList AISettingsModel::services()
{
    return {QStringLiteral("groq"), QStringLiteral("anthropic"),
            QStringLiteral("openai-compatible"), QStringLiteral("deepl"),
            QStringLiteral("elevenlabs")};
}

void AISettingsModel::setNetwork(QNetworkAccessManager *network)
{
    if (m_network == network)
        return;
    m_network = network;
    Q_EMIT networkChanged();
}

QList<QObject *> AISettingsModel::keyFields() const
{
    QList<QObject *> fields;
    for (const auto &field : m_fields)
        fields.append(field.get());
    return fields;
}

APIKeyField *AISettingsModel::keyField(const QString &service) const
{
    const qsizetype index = services().indexOf(service);
    return index < 0 ? nullptr : m_fields.at(size_t(index)).get();
}

void AISettingsModel::loadKeys()
{
    for (const auto &field : m_fields)
        field->load();
}

void AISettingsModel::edit(int index, const QString &text)
{
    // Text equal to the field's value leaves the mark as it was, so finishing an untouched field
    // stores nothing.
    if (index < 0 || size_t(index) >= m_fields.size() || m_fields.at(size_t(index))->value() == text)
        return;
    m_fields.at(size_t(index))->setValue(text);
    m_edited.at(size_t(index)) = true;
}

void AISettingsModel::finishEditing(int index)
{
    if (index < 0 || size_t(index) >= m_fields.size() || !m_edited.at(size_t(index)))
        return;
    // Cleared before the commit, so a following finishAll(), such as the destructor's, does not
    // store the same text again.
    m_edited.at(size_t(index)) = false;
    m_fields.at(size_t(index))->commit();
}

void AISettingsModel::finishAll()
{
    for (size_t index = 0; index < m_fields.size(); ++index)
        finishEditing(int(index));
}

void AISettingsModel::runTest()
{
    // Raised before the network check, so that a probe still under way cannot replace the "fail"
    // set below.
    const quint64 generation = ++m_testGeneration;
    setTest(QStringLiteral("running"), 0, QString());
    if (!m_network) {
        setTest(QStringLiteral("fail"), 0, QString());
        return;
    }
    probe(this, generation, m_network, &m_settings);
}

QCoro::Task<> AISettingsModel::probe(QPointer<AISettingsModel> model, quint64 generation,
                                     QNetworkAccessManager *network, SettingsStore *settings)
{
    const LLMProviderProbe::Outcome outcome =
            co_await LLMProviderProbe::runWithOwnPostProcessor(network, settings);
    // Both can change while the probe is suspended. If test 3 is waiting and showTest() raises the
    // generation to 4, the outcome of test 3 is dropped.
    if (!model || model->m_testGeneration != generation)
        co_return;
    if (outcome.kind == LLMProviderProbe::Outcome::Kind::success)
        model->setTest(QStringLiteral("ok"), int(outcome.milliseconds), QString());
    else
        model->setTest(QStringLiteral("fail"), 0, outcome.failureText);
}

void AISettingsModel::showTest(const QString &state, int milliseconds, const QString &failure)
{
    ++m_testGeneration;
    setTest(state, milliseconds, failure);
}

void AISettingsModel::setTest(const QString &state, int milliseconds, const QString &failure)
{
    // The three values share one signal, so they are all set before it is emitted.
    if (m_testState == state && m_testMilliseconds == milliseconds && m_testFailure == failure)
        return;
    m_testState = state;
    m_testMilliseconds = milliseconds;
    m_testFailure = failure;
    Q_EMIT testChanged();
}
