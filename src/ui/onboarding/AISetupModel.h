#pragma once

#include "ui/SettingValue.h"
#include "ui/settings/APIKeyField.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class SettingsStore;

// What the onboarding's AI step shows and does: the provider settings, the Groq and DeepL key
// fields, inline translation, and the provider test. The settings are written in place; the
// keys go through the key fields. QML makes one per pane:
//
//     AISetupModel { id: setup; network: llmNetwork }
//     OBKeyField { text: setup.groqKeyField.value; onChange: text => setup.groqKeyEdited(text) }
//
// Each test carries a generation; choosing a provider or starting another test advances it, so a
// late answer never reports on a provider that was not the one tested. An answer that arrives
// after the model is gone changes nothing. Main thread.
class AISetupModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QNetworkAccessManager *network READ network WRITE setNetwork NOTIFY networkChanged)
    Q_PROPERTY(SettingValue *llmEnabled READ llmEnabled CONSTANT)
    Q_PROPERTY(SettingValue *llmProvider READ llmProvider CONSTANT)
    Q_PROPERTY(SettingValue *translateEnabled READ translateEnabled CONSTANT)
    Q_PROPERTY(APIKeyField *groqKeyField READ groqKeyField CONSTANT)
    Q_PROPERTY(APIKeyField *deeplKeyField READ deeplKeyField CONSTANT)
    // The raw value of the provider in effect ("claude-haiku" reads as "claude-cli").
    Q_PROPERTY(QString provider READ provider NOTIFY providerChanged)
    Q_PROPERTY(bool translationOn READ isTranslationOn NOTIFY translationOnChanged)
    Q_PROPERTY(QString providerDisplayName READ providerDisplayName NOTIFY providerChanged)
    Q_PROPERTY(bool testReady READ isTestReady NOTIFY testReadyChanged)
    // "idle", "running", "ok" or "fail"; the milliseconds belong to "ok".
    Q_PROPERTY(QString testState READ testStateName NOTIFY testChanged)
    Q_PROPERTY(int testMilliseconds READ testMilliseconds NOTIFY testChanged)
    Q_PROPERTY(QString groqKeyPlaceholder READ groqKeyPlaceholder CONSTANT)
    Q_PROPERTY(QString groqKeyPageText READ groqKeyPageText CONSTANT)
    Q_PROPERTY(QString deepLSignUpText READ deepLSignUpText CONSTANT)
    // Host and port of the local Ollama server's default address.
    Q_PROPERTY(QString ollamaAddress READ ollamaAddress CONSTANT)

public:
    enum class TestState { idle, running, ok, fail };
    using UrlOpener = std::function<void(const QUrl &)>;

    explicit AISetupModel(QObject *parent = nullptr);
    explicit AISetupModel(SettingsStore &settings, QObject *parent = nullptr);
    ~AISetupModel() override;

    static QUrl groqKeyPage();
    static QUrl deepLSignUpPage();

    QNetworkAccessManager *network() const;
    // Shared, not owned; it must outlive every test started over it.
    void setNetwork(QNetworkAccessManager *network);
    SettingValue *llmEnabled() const { return m_llmEnabled.get(); }
    SettingValue *llmProvider() const { return m_llmProvider.get(); }
    SettingValue *translateEnabled() const { return m_translateEnabled.get(); }
    APIKeyField *groqKeyField() const { return m_groqKey.get(); }
    APIKeyField *deeplKeyField() const { return m_deeplKey.get(); }
    QString provider() const;
    bool isTranslationOn() const;
    QString providerDisplayName() const;
    bool isTestReady() const;
    TestState testState() const { return m_testState; }
    QString testStateName() const;
    int testMilliseconds() const { return m_testMilliseconds; }
    QString groqKeyPlaceholder() const;
    QString groqKeyPageText() const;
    QString deepLSignUpText() const;
    QString ollamaAddress() const;

    // Shows a test state without running a test (the snapshot tool's pictures).
    void showTestState(TestState state, int milliseconds = 0);
    // Where the link rows open their pages; the desktop's browser unless replaced.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // Loads both key fields, Groq first, as the pane appears.
    Q_INVOKABLE void loadKeys();
    // Writes "llm_provider", the provider of each task and "llm_enabled" true, in that order,
    // and sets the test back to idle. Key texts and a running test stay.
    Q_INVOKABLE void selectProvider(const QString &provider);
    // The Groq field's text changed: commits it and, when not blank, switches the language
    // model on.
    Q_INVOKABLE void groqKeyEdited(const QString &text);
    // The DeepL field's text changed: commits it.
    Q_INVOKABLE void deeplKeyEdited(const QString &text);
    // Switching translation on also switches the language model on; off leaves it.
    Q_INVOKABLE void toggleTranslation();
    // A fresh post-processor sends the sample to the clean-up provider; the outcome lands in
    // the test state while the test is still the current one.
    Q_INVOKABLE void runTest();
    Q_INVOKABLE void openGroqKeyPage() const;
    Q_INVOKABLE void openDeepLSignUpPage() const;

Q_SIGNALS:
    void networkChanged();
    void providerChanged();
    void translationOnChanged();
    void testReadyChanged();
    void testChanged();

private:
    static QCoro::Task<> probe(QPointer<AISetupModel> model, quint64 generation,
                               QNetworkAccessManager *network, SettingsStore *settings);
    void setTest(TestState state, int milliseconds);
    void updateTestReady();

    SettingsStore &m_settings;
    QPointer<QNetworkAccessManager> m_network;
    std::unique_ptr<SettingValue> m_llmEnabled;
    std::unique_ptr<SettingValue> m_llmProvider;
    std::unique_ptr<SettingValue> m_translateEnabled;
    std::unique_ptr<APIKeyField> m_groqKey;
    std::unique_ptr<APIKeyField> m_deeplKey;
    TestState m_testState = TestState::idle;
    int m_testMilliseconds = 0;
    quint64 m_testGeneration = 0;
    bool m_testReady = false;
    UrlOpener m_openUrl;
};
