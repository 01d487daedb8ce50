/*
 * Holds the state behind the onboarding's AI step and turns changes in it into signals for QML.
 * Edits go out through SettingValue and APIKeyField objects, and their valueChanged signals drive
 * providerChanged, translationOnChanged and the readiness check. The provider and translation
 * getters read the settings afresh rather than a copy kept here. A provider test runs as a
 * coroutine that holds the model weakly together with a generation number, and it reports through
 * setTest only while both still hold. The network has to be set before runTest is called, or the
 * test fails at once.
 */
#include "ui/onboarding/AISetupModel.h"

#include "core/llm/LLMProviderProbe.h"
#include "models/IntelligenceSettings.h"
#include "models/LLMProviderKind.h"
#include "models/LLMTask.h"
#include "storage/SecretsStore.h"
#include "support/SettingsStore.h"
#include "support/Text.h"
#include "ui/SettingValue.h"
#include "ui/settings/APIKeyField.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QRegularExpression>

namespace {

const QString legacyGroqKey = QStringLiteral("groq_api_key");

// The address without its scheme, as the link rows show it.
QString shortForm(const QUrl &url)
{
    return url.host().remove(QRegularExpression(QStringLiteral("^www\\."))) + url.path();
}

std::unique_ptr<SettingValue> settingValue(SettingsStore &settings, const QString &key,
                                           const QVariant &fallback)
{
    auto value = std::make_unique<SettingValue>(settings);
    value->setFallback(fallback);
    value->setKey(key);
    return value;
}

} // namespace

AISetupModel::AISetupModel(QObject *parent) : AISetupModel(SettingsStore::standard(), parent) { }

// The settings are kept by reference and not owned, so the store must outlive the model.
AISetupModel::AISetupModel(SettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings),
      m_llmEnabled(settingValue(settings, QStringLiteral("llm_enabled"), false)),
      m_llmProvider(settingValue(settings, QStringLiteral("llm_provider"), QStringLiteral("groq"))),
      m_translateEnabled(settingValue(settings, QStringLiteral("translate_inline_enabled"), false)),
      m_groqKey(APIKeyField::keychain(SecretsStore::groq(), legacyGroqKey, settings)),
      m_deeplKey(APIKeyField::keychain(SecretsStore::deepL(), std::nullopt, settings)),
      m_openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    // Whether a test can run depends on the provider as well as on the key, so this signal and the
    // Groq field's both lead to updateTestReady.
    connect(m_llmProvider.get(), &SettingValue::valueChanged, this, [this] {
        Q_EMIT providerChanged();
        updateTestReady();
    });
    connect(m_translateEnabled.get(), &SettingValue::valueChanged, this,
            &AISetupModel::translationOnChanged);
    connect(m_groqKey.get(), &APIKeyField::valueChanged, this, &AISetupModel::updateTestReady);
    // m_testReady starts as false and no signal has arrived yet; without this call a stored
    // provider other than Groq would look unready until something changed.
    updateTestReady();
}

AISetupModel::~AISetupModel() = default;

QUrl AISetupModel::groqKeyPage()
{
    return QUrl(QStringLiteral("https://console.groq.com/keys"));
}

QUrl AISetupModel::deepLSignUpPage()
{
    return QUrl(QStringLiteral("https://www.deepl.com/pro-api"));
}

QNetworkAccessManager *AISetupModel::network() const
{
    // Becomes null by itself when the manager is destroyed; networkChanged is not emitted for
    // that.
    return m_network;
}

void AISetupModel::setNetwork(QNetworkAccessManager *network)
{
    if (network == m_network)
        return;
    m_network = network;
    Q_EMIT networkChanged();
}

QString AISetupModel::provider() const
{
    return rawValue(IntelligenceSettings(m_settings).provider());
}

QString AISetupModel::providerDisplayName() const
{
    return displayName(IntelligenceSettings(m_settings).provider());
}

bool AISetupModel::isTranslationOn() const
{
    return m_settings.boolean(QStringLiteral("translate_inline_enabled"));
}

bool AISetupModel::isTestReady() const
{
    return m_testReady;
}

void AISetupModel::updateTestReady()
{
    // Groq alone needs a key here, and more than three characters after trimming: " gsk " counts 3
    // and is not ready, "gsk_" counts 4 and is. runTest does not check this, so the view has to.
    const bool ready = IntelligenceSettings(m_settings).provider() != LLMProviderKind::groq
            || Text::characterCount(m_groqKey->value().trimmed()) > 3;
    if (ready == m_testReady)
        return;
    m_testReady = ready;
    Q_EMIT testReadyChanged();
}

QString AISetupModel::testStateName() const
{
    switch (m_testState) {
    case TestState::idle:
        return QStringLiteral("idle");
    case TestState::running:
        return QStringLiteral("running");
    case TestState::ok:
        return QStringLiteral("ok");
    case TestState::fail:
        return QStringLiteral("fail");
    }
    // Reached only by a value outside the enum. As the switch has no default label, a compiler can
    // warn about a new state that lacks a name.
    return QStringLiteral("idle");
}

QString AISetupModel::groqKeyPlaceholder() const
{
    return QStringLiteral("gsk_…");
}

QString AISetupModel::groqKeyPageText() const
{
    return shortForm(groqKeyPage());
}

QString AISetupModel::deepLSignUpText() const
{
    return shortForm(deepLSignUpPage());
}

QString AISetupModel::ollamaAddress() const
{
    // QUrl::port() gives -1 when the address names no port, so the default address has to spell
    // its port out.
    const QUrl url(
            IntelligenceSettings::defaultBaseURL(LLMProviderKind::ollama).value_or(QString()));
    return QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

void AISetupModel::showTestState(TestState state, int milliseconds)
{
    // Makes a test that is still waiting outdated, so its answer cannot replace the state shown
    // here.
    ++m_testGeneration;
    setTest(state, milliseconds);
}

void AISetupModel::setTest(TestState state, int milliseconds)
{
    // Only a success carries a time. Clearing it before the comparison means that a failure with
    // 120 ms after a failure with 0 counts as no change and emits nothing.
    if (state != TestState::ok)
        milliseconds = 0;
    if (state == m_testState && milliseconds == m_testMilliseconds)
        return;
    m_testState = state;
    m_testMilliseconds = milliseconds;
    Q_EMIT testChanged();
}

void AISetupModel::loadKeys()
{
    m_groqKey->load();
    m_deeplKey->load();
}

void AISetupModel::selectProvider(const QString &provider)
{
    m_llmProvider->setValue(provider);
    // Each task has a settings key of its own, so the choice made here replaces whatever provider
    // a task had before.
    for (LLMTask task : allCases<LLMTask>())
        m_settings.setValue(QStringLiteral("llm_provider_") + rawValue(task), provider);
    m_llmEnabled->setValue(true);
    // Without this step a waiting probe would still pass its generation check and overwrite idle
    // with the former provider's result.
    ++m_testGeneration;
    setTest(TestState::idle, 0);
}

void AISetupModel::groqKeyEdited(const QString &text)
{
    m_groqKey->setValue(text);
    m_groqKey->commit();
    // Blank text is committed too, but it leaves "llm_enabled" as it was instead of switching it
    // off.
    if (!m_groqKey->value().trimmed().isEmpty())
        m_llmEnabled->setValue(true);
}

void AISetupModel::deeplKeyEdited(const QString &text)
{
    m_deeplKey->setValue(text);
    m_deeplKey->commit();
}

void AISetupModel::toggleTranslation()
{
    const bool on = !isTranslationOn();
    m_translateEnabled->setValue(on);
    if (on)
        m_llmEnabled->setValue(true);
}

void AISetupModel::runTest()
{
    const quint64 generation = ++m_testGeneration;
    setTest(TestState::running, 0);
    // The state has already passed through running, so a second failure in a row is still
    // announced; going from fail straight to fail would be silent in setTest.
    if (!m_network) {
        setTest(TestState::fail, 0);
        return;
    }
    // Not awaited: the call returns at the first suspension and the coroutine finishes on its own,
    // reporting only through setTest.
    probe(this, generation, m_network, &m_settings);
}

// Static, so the code after the wait cannot touch a destroyed model through "this". The parameters
// live in the coroutine's frame; the QPointer turns null with the model, while the network and the
// settings are plain pointers without such a check.
QCoro::Task<> AISetupModel::probe(QPointer<AISetupModel> model, quint64 generation,
                                  QNetworkAccessManager *network, SettingsStore *settings)
{
    const LLMProviderProbe::Outcome outcome =
            co_await LLMProviderProbe::runWithOwnPostProcessor(network, settings);
    // The null test comes first because the generation can only be read from a living model. If
    // runTest made it 1 and selectProvider then made it 2, the answer to test 1 ends here.
    if (!model || model->m_testGeneration != generation)
        co_return;
    if (outcome.kind == LLMProviderProbe::Outcome::Kind::success)
        model->setTest(TestState::ok, int(outcome.milliseconds));
    else
        model->setTest(TestState::fail, 0);
}

void AISetupModel::openGroqKeyPage() const
{
    m_openUrl(groqKeyPage());
}

void AISetupModel::openDeepLSignUpPage() const
{
    m_openUrl(deepLSignUpPage());
}
