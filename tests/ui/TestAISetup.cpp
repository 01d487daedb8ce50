// The onboarding's AI step over the real settings store, the session's Secret Service and a
// provider at the wire; its key field as a QML item; and the step as the snapshot tool shows it.

#include "AwaitTask.h"
#include "ChatCompletionsWire.h"
#include "LoopbackHttpServer.h"
#include "QuickScene.h"
#include "UiShot.h"

#include "storage/SecretsStore.h"
#include "support/AppLanguage.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/onboarding/AISetupModel.h"
#include "ui/settings/APIKeyField.h"
#include "ui/theme/Quib.h"

#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

// The order is part of what is tested: choosingAProviderWritesItsKeysInOrder() compares the
// recorded change signals with this list followed by llm_enabled. init() removes the same keys, so
// a key added here is also reset between tests.
const QStringList providerKeys{"llm_provider", "llm_provider_cleanup", "llm_provider_improve",
                               "llm_provider_agent"};

// Pastes the properties between the braces of one OBKeyField, which becomes the root of the scene.
// An empty string gives a bare field. Since everything lands on one line, several properties or
// handlers need semicolons between them.
QByteArray keyField(const QString &properties)
{
    return QStringLiteral("import QtQuick\nimport Vexlo\nOBKeyField { %1 }").arg(properties).toUtf8();
}

// What `secret-tool` finds under the Groq service; empty when nothing.
QString groqItemFromTheCommandLine()
{
    // A separate process does the lookup, so the answer shows what the Secret Service holds and
    // not what this process's SecretsStore may remember.
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("server"), SecretsStore::groq().service(),
                  QStringLiteral("user"), SecretsStore::apiKeyAccount()});
    // A tool that can't be started or takes longer than ten seconds gives this text instead of an
    // empty string. The comparison then fails with a readable reason and can't be mistaken for a
    // missing item.
    if (!lookup.waitForFinished(10000))
        return QStringLiteral("<secret-tool did not answer>");
    // Trimming drops a line end after the secret, but it would also hide blanks stored around it.
    // Those are checked in typingAGroqKeyStoresItAndEnablesTheTest(), which reads through
    // SecretsStore.
    return QString::fromUtf8(lookup.readAllStandardOutput()).trimmed();
}

} // namespace

// Loads the AI step into a scene, acts on its items by object name or on its model directly, and
// then compares the model, the shown items, the settings and the stored secrets. Settings and
// secrets outlive a single test, so init() clears them before each one and cleanup() destroys the
// scene after it. A test that needs a stored provider or a queued answer prepares it before
// showStep(), which returns the model once both key fields are idle. Provider requests end at a
// loopback server that hands out the queued responses. The key field is also tested alone, in a
// scene of its own, and the last test runs the snapshot tool.
class TestAISetup : public QObject
{
    Q_OBJECT

    SettingsStore &m_settings = SettingsStore::standard();
    QNetworkAccessManager m_network;
    LoopbackHttpServer m_server;
    // Declared after the network manager and the server, so it is destroyed before them and no
    // model is left holding the network. Pointers from showStep() and item() belong to this scene
    // and must not be used after a reset.
    std::unique_ptr<QuickScene> m_scene;

    // The step as the stage shows it, once its keys have loaded.
    AISetupModel *showStep()
    {
        m_scene = std::make_unique<QuickScene>();
        if (!m_scene->load("import QtQuick\nimport Vexlo\nAISetupArt {}") || !m_scene->place())
            return nullptr;
        // The model is reached through the root's "setup" property. A missing property or an
        // object of another type makes the cast return null, which the tests catch with QVERIFY on
        // the result of showStep().
        auto *model =
                qobject_cast<AISetupModel *>(m_scene->root()->property("setup").value<QObject *>());
        if (!model)
            return nullptr;
        model->setNetwork(&m_network);
        // The wait runs the event loop, which the fields' pending loads need in order to finish.
        // Returning earlier would let a test type or press in the middle of a load.
        if (!QTest::qWaitFor(
                    [model] {
                        return !model->groqKeyField()->isBusy()
                                && !model->deeplKeyField()->isBusy();
                    },
                    10000))
            return nullptr;
        return model;
    }

    // Many callers use the result without a null check, so the warning names the absent item
    // before such a caller fails on it.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *found = m_scene->find(name);
        if (!found)
            qWarning("no item %s", qPrintable(name));
        return found;
    }

    // Calls the item's "activate" method by name, so no window focus or mouse position is
    // involved. True means that the method exists and was called, not that the button could have
    // been clicked; tests that care about this check isEnabled() themselves.
    bool press(const QString &name) const
    {
        QQuickItem *button = item(name);
        return button && QMetaObject::invokeMethod(button, "activate");
    }

    // Reads the text from the item and not from the model, so a comparison covers the binding
    // between them too. After a test run the callers poll it, as the text may follow the state a
    // little later.
    QString statusText() const
    {
        return item(QStringLiteral("testStatusText"))->property("text").toString();
    }

    // Stores the provider and points its base URL at the loopback server. Its callers do this
    // before showStep(), so the step opens with Ollama already chosen and no setting is written
    // later on behalf of the test.
    void useOllamaAtTheServer()
    {
        m_settings.setValue(QStringLiteral("llm_provider"), QStringLiteral("ollama"));
        m_settings.setValue(QStringLiteral("llm_base_url_ollama"),
                            m_server.url(QStringLiteral("/v1")).toString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip all test functions, so none of them runs
        // without a server to answer it.
        QVERIFY(m_server.start());
        // The language is fixed because some expectations contain literal German, such as
        // "OpenAI-kompatibel" as the argument of the hint for other providers.
        LocalizationManager::shared().setLanguage(AppLanguage::de);
    }

    void init()
    {
        m_server.clear();
        // groq_api_key is the plain setting that the typing test writes and expects to be gone
        // afterwards. It is cleared here as well, in case that test stops halfway.
        for (const QString &key : providerKeys
                     + QStringList{"llm_enabled", "llm_base_url_ollama", "translate_inline_enabled",
                                   "groq_api_key"})
            m_settings.remove(key);
        // The removal has to count as a success even when no item is stored, which is the state
        // most tests leave behind.
        QVERIFY(awaitTask(SecretsStore::groq().remove(SecretsStore::apiKeyAccount())).succeeded());
        QVERIFY(awaitTask(SecretsStore::deepL().remove(SecretsStore::apiKeyAccount())).succeeded());
    }

    // Takes the step down before the next init() clears settings and secrets, so no live model
    // sees them disappear.
    void cleanup() { m_scene.reset(); }

    // The last test stores a Groq key through another process, and no further init() follows to
    // remove it.
    void cleanupTestCase()
    {
        awaitTask(SecretsStore::groq().remove(SecretsStore::apiKeyAccount()));
    }

    void theStoredProviderChoosesTheBlock_data()
    {
        QTest::addColumn<QVariant>("stored"); // none: nothing stored
        QTest::addColumn<QString>("selected"); // empty: no option highlighted
        QTest::addColumn<QString>("block");
        QTest::addColumn<bool>("testEnabled");

        // With nothing stored Groq is highlighted, yet the test button stays off because init()
        // has removed the key.
        QTest::newRow("first start") << QVariant() << "groq"
                                     << "groqBlock" << false;
        // The stored value need not be the name of an option: "claude-haiku" highlights the
        // "claude-cli" segment.
        QTest::newRow("legacy claude-haiku") << QVariant("claude-haiku") << "claude-cli"
                                             << "claudeHint" << true;
        // This provider has no segment. The empty name matches none of the three options, so all
        // three fills are expected to be transparent while the hint for other providers shows.
        QTest::newRow("openai-compatible") << QVariant("openai-compatible") << ""
                                           << "otherProviderHint" << true;
    }

    void theStoredProviderChoosesTheBlock()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, selected);
        QFETCH(QString, block);
        QFETCH(bool, testEnabled);
        // An invalid variant means that the key stays absent. Writing an empty value instead would
        // store something, which is not the first start.
        if (stored.isValid())
            m_settings.setValue(QStringLiteral("llm_provider"), stored);

        QVERIFY(showStep());
        for (const QString option : {"groq", "claude-cli", "ollama"}) {
            // Each option has a child named "segmentFill", so the search has to start at the
            // option's own item to find the right one.
            QQuickItem *fill =
                    m_scene->find(QStringLiteral("segmentFill"), item("segmentOption_" + option));
            QVERIFY(fill);
            const QColor expected =
                    option == selected ? Quib::brandPrimary() : QColor(Qt::transparent);
            // Compared as 8-bit RGBA, because QColor's own equality also takes the colour spec and
            // the finer component values into account.
            QCOMPARE(fill->property("color").value<QColor>().rgba(), expected.rgba());
        }
        // Checks the hidden blocks along with the visible one: for "groqBlock" the other three
        // must be invisible.
        for (const QString other : {"groqBlock", "claudeHint", "ollamaHint", "otherProviderHint"})
            QCOMPARE(item(other)->isVisible(), other == block);
        QCOMPARE(item(QStringLiteral("testButton"))->isEnabled(), testEnabled);
        QCOMPARE(statusText(), L("onboarding.ai.test.idle"));
        QCOMPARE(item(QStringLiteral("deeplOffText"))->property("text").toString(),
                 L("onboarding.ai.deepl.off"));
        QVERIFY(!item(QStringLiteral("deeplBlock"))->isVisible());
        if (block == QLatin1String("otherProviderHint"))
            QCOMPARE(m_scene->find(QStringLiteral("infoRowText"), item(block))
                             ->property("text")
                             .toString(),
                     L("onboarding.ai.otherprovider", QStringLiteral("OpenAI-kompatibel")));
        // Showing the step writes no setting.
        QCOMPARE(m_settings.hasStoredValue(QStringLiteral("llm_enabled")), false);
    }

    void choosingAProviderWritesItsKeysInOrder()
    {
        AISetupModel *model = showStep();
        QVERIFY(model);
        // Starts from a failed test, so the idle state checked below can only come from the
        // choice. From the initial idle state that check would prove nothing.
        model->showTestState(AISetupModel::TestState::fail);
        // Created after the step has loaded, so it records just the writes that the press causes.
        QSignalSpy written(&m_settings, &SettingsStore::changed);

        QVERIFY(press(QStringLiteral("segmentOption_ollama")));
        QStringList keys;
        for (const QList<QVariant> &signal : std::as_const(written))
            keys.append(signal.first().toString());
        // The whole list is compared, so an extra, missing or repeated write fails too. Five
        // signals are expected: the four provider keys in their order, then llm_enabled.
        QCOMPARE(keys, providerKeys + QStringList{"llm_enabled"});
        for (const QString &key : providerKeys)
            QCOMPARE(m_settings.string(key), QStringLiteral("ollama"));
        QCOMPARE(m_settings.boolean(QStringLiteral("llm_enabled")), true);
        QCOMPARE(model->testState(), AISetupModel::TestState::idle);
        QTRY_VERIFY(item(QStringLiteral("ollamaHint"))->isVisible());
        QCOMPARE(m_scene->find(QStringLiteral("infoRowMono"), item(QStringLiteral("ollamaHint")))
                         ->property("text")
                         .toString(),
                 QStringLiteral("localhost:11434"));
        // No key was stored, so choosing Ollama alone makes the test possible, unlike Groq on a
        // first start.
        QVERIFY(item(QStringLiteral("testButton"))->isEnabled());
    }

    void translationOnAlsoSwitchesTheModelOn()
    {
        // Stored as false, not merely absent, so the press has to overrule an explicit choice.
        m_settings.setValue(QStringLiteral("llm_enabled"), false);
        QVERIFY(showStep());
        QVERIFY(press(QStringLiteral("translateToggle")));
        QCOMPARE(m_settings.boolean(QStringLiteral("translate_inline_enabled")), true);
        QCOMPARE(m_settings.boolean(QStringLiteral("llm_enabled")), true);
        QTRY_VERIFY(item(QStringLiteral("deeplBlock"))->isVisible());

        // The coupling works in one direction: switching translation off again leaves the model
        // on.
        QVERIFY(press(QStringLiteral("translateToggle")));
        QCOMPARE(m_settings.boolean(QStringLiteral("translate_inline_enabled")), false);
        QCOMPARE(m_settings.boolean(QStringLiteral("llm_enabled")), true);
    }

    void typingAGroqKeyStoresItAndEnablesTheTest()
    {
        AISetupModel *model = showStep();
        QVERIFY(model);
        QQuickItem *field = item(QStringLiteral("groqKeyField"));
        // Blanks remove the item and leave the model off.
        QVERIFY(QMetaObject::invokeMethod(field, "change", Q_ARG(QString, QStringLiteral("   "))));
        // The secret is removed asynchronously, so the results are read once the field is idle
        // again.
        QTRY_VERIFY(!model->groqKeyField()->isBusy());
        QVERIFY(!m_settings.boolean(QStringLiteral("llm_enabled")));
        QVERIFY(!model->isTestReady());

        // An old key in the plain settings. It must be gone once the new one is in the secret
        // store.
        m_settings.setValue(QStringLiteral("groq_api_key"), QStringLiteral("gsk_old_plain"));
        // Set as the field's text, blanks included. The model's value keeps all 12 characters of "
        // gsk_pasted ", while the secret store receives the trimmed 10.
        field->setProperty("text", QStringLiteral(" gsk_pasted "));
        QTRY_VERIFY(!model->groqKeyField()->isBusy());
        QCOMPARE(model->groqKeyField()->value(), QStringLiteral(" gsk_pasted "));
        // The first fallback covers a failed read and the second a missing item. Both end as an
        // empty string, which differs from the expected key and fails the comparison.
        QCOMPARE(awaitTask(SecretsStore::groq().read(SecretsStore::apiKeyAccount()))
                         .value.value_or(std::nullopt)
                         .value_or(QString()),
                 QStringLiteral("gsk_pasted"));
        QVERIFY(!m_settings.hasStoredValue(QStringLiteral("groq_api_key")));
        QVERIFY(m_settings.boolean(QStringLiteral("llm_enabled")));
        QVERIFY(item(QStringLiteral("testButton"))->isEnabled());
        QVERIFY(item(QStringLiteral("savedMarker"))->isVisible());
    }

    void theTestShowsTheProvidersAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("answer") << 200 << true;
        QTest::newRow("HTTP 500") << 500 << false;
    }

    void theTestShowsTheProvidersAnswer()
    {
        QFETCH(int, status);
        QFETCH(bool, succeeds);
        useOllamaAtTheServer();
        LoopbackHttpServer::Response response = status == 200
                ? ChatCompletionsWire::answer(QStringLiteral("Also das ist ein kurzer Test."))
                : LoopbackHttpServer::Response::json(R"({"error":"kaputt"})", status);
        // The delay keeps the running state observable after the press, and it gives the measured
        // time a lower bound of 60 ms.
        response.delayMs = 60;
        m_server.enqueue(response);
        AISetupModel *model = showStep();
        QVERIFY(model);

        QVERIFY(press(QStringLiteral("testButton")));
        // Compared at once, without polling: the state has to change within the press itself, so
        // that the button is already disabled for a second one.
        QCOMPARE(model->testState(), AISetupModel::TestState::running);
        QVERIFY(!item(QStringLiteral("testButton"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(model->testState() != AISetupModel::TestState::running, 10000);
        // One request for the HTTP 500 as well, so a failed test must not be retried.
        QCOMPARE(m_server.requestCount(), 1);
        if (succeeds) {
            QCOMPARE(model->testState(), AISetupModel::TestState::ok);
            QVERIFY2(model->testMilliseconds() >= 60,
                     qPrintable(QString::number(model->testMilliseconds())));
            QTRY_COMPARE(statusText(), L("onboarding.ai.test.ok", model->testMilliseconds()));
        } else {
            QCOMPARE(model->testState(), AISetupModel::TestState::fail);
            QTRY_COMPARE(statusText(), L("onboarding.ai.test.fail"));
        }
        QVERIFY(item(QStringLiteral("testButton"))->isEnabled());
    }

    void aLateAnswerNeverReportsOnAnotherTest()
    {
        useOllamaAtTheServer();
        LoopbackHttpServer::Response slow = ChatCompletionsWire::answer(QStringLiteral("Spät."));
        slow.delayMs = 800;
        m_server.enqueue(slow);
        // Responses go out in the order they were queued: the first request gets its answer after
        // 800 ms, the second gets the error without delay and so finishes first.
        m_server.enqueue(LoopbackHttpServer::Response::json(R"({"error":"kaputt"})", 500));
        AISetupModel *model = showStep();
        QVERIFY(model);

        model->runTest();
        // The first request must have reached the server before the second test starts, otherwise
        // the second could be given the slow answer.
        QVERIFY(m_server.waitForRequests(1));
        // Choosing the provider that is already chosen still resets the test to idle, which makes
        // the button usable while the first request is pending.
        QVERIFY(press(QStringLiteral("segmentOption_ollama")));
        QCOMPARE(model->testState(), AISetupModel::TestState::idle);
        QVERIFY(press(QStringLiteral("testButton")));
        QTRY_COMPARE_WITH_TIMEOUT(model->testState(), AISetupModel::TestState::fail, 10000);
        // The first answer arrives after the second; the second test's outcome stays.
        QTest::qWait(1200);
        QCOMPARE(model->testState(), AISetupModel::TestState::fail);
        // Two requests show that the second press started a test of its own and did not join the
        // first.
        QCOMPARE(m_server.requestCount(), 2);
    }

    void closingThePaneDuringATestWritesNothing()
    {
        useOllamaAtTheServer();
        LoopbackHttpServer::Response slow = ChatCompletionsWire::answer(QStringLiteral("Spät."));
        slow.delayMs = 300;
        m_server.enqueue(slow);
        AISetupModel *model = showStep();
        QVERIFY(model);
        QSignalSpy written(&m_settings, &SettingsStore::changed);

        model->runTest();
        QVERIFY(m_server.waitForRequests(1));
        // The model goes with the scene while its request is pending. The 700 ms that follow
        // outlast the 300 ms delay, so the answer falls due after the model is gone; from here on
        // just the settings may be looked at.
        m_scene.reset();
        QTest::qWait(700);
        QCOMPARE(written.count(), 0);
    }

    void keyFieldMarker_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("marker");

        // The marker needs at least four characters, counted without the blanks around them: "abc
        // " has six but counts as three, " abcd" has five and counts as four.
        QTest::newRow("three letters") << "abc"
                                       << "" << false;
        QTest::newRow("three letters, trailing spaces") << "abc   "
                                                        << "" << false;
        QTest::newRow("four after a leading space") << " abcd"
                                                    << "" << true;
        QTest::newRow("four umlauts") << "äöüß"
                                      << "" << true;
        // Six code units, three characters.
        QTest::newRow("three combined letters") << "a\u0308o\u0308u\u0308"
                                                << "" << false;
        // Eight characters would be enough for the marker, so its absence here comes from the
        // error alone.
        QTest::newRow("failed commit")
                << "gsk_abcd"
                << "Der Schlüssel konnte nicht gespeichert werden: x" << false;
    }

    void keyFieldMarker()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(bool, marker);
        // A scene with nothing but the field: no model is attached, so no setting and no secret is
        // touched.
        QuickScene scene;
        QVERIFY2(scene.load(keyField(QString())), qPrintable(scene.errorString()));
        scene.root()->setProperty("text", text);
        scene.root()->setProperty("error", error);
        QVERIFY(scene.place());
        QCOMPARE(scene.find(QStringLiteral("savedMarker"))->isVisible(), marker);
        QQuickItem *errorText = scene.find(QStringLiteral("keyFieldError"));
        QCOMPARE(errorText->isVisible(), !error.isEmpty());
        QCOMPARE(errorText->property("text").toString(), error);
        QQuickItem *input = scene.find(QStringLiteral("keyInput"));
        QCOMPARE(input->property("text").toString(), text);
        QCOMPARE(input->property("echoMode").toInt(), 2); // TextInput.Password
        // The password echo only masks the display. These hints ask the input method not to store
        // the text or to predict from it.
        QCOMPARE(input->property("inputMethodHints").toInt(),
                 int(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText));
    }

    void keyFieldReportsEveryChangeButTheFirst()
    {
        QuickScene scene;
        QVERIFY2(scene.load(keyField(QStringLiteral(
                         "text: \"first\"; property int changes: 0; property string last; "
                         "onChange: t => { changes += 1; last = t }"))),
                 qPrintable(scene.errorString()));
        QVERIFY(scene.place());
        // The text given in the declaration must not count as a change, or a key that was merely
        // loaded would be reported like a typed one.
        QCOMPARE(scene.root()->property("changes").toInt(), 0);
        scene.root()->setProperty("text", QStringLiteral("second"));
        // No polling here: the handler has to run within setProperty().
        QCOMPARE(scene.root()->property("changes").toInt(), 1);
        QCOMPARE(scene.root()->property("last").toString(), QStringLiteral("second"));
        QCOMPARE(scene.find(QStringLiteral("keyInput"))->property("text").toString(),
                 QStringLiteral("second"));
    }

    void theShotStoresTheTypedKeyAndShowsOnlyTheMask()
    {
        const QString key = QStringLiteral("gsk_shot_key_5678");
        const UiShot::Result typed =
                UiShot::run(QStringLiteral("ai-setup"), {"--arg", "groqKey=" + key});
        QVERIFY2(typed.exitCode == 0, qPrintable(typed.errorOutput));
        QCOMPARE(groqItemFromTheCommandLine(), key);
        const QJsonObject input = typed.item(QStringLiteral("keyInput"));
        // The mask gives one character for each of the key's 17, so its length is compared and its
        // content is checked for the absence of the key's beginning.
        QCOMPARE(input.value(QStringLiteral("text")).toString().size(), key.size());
        QVERIFY(!input.value(QStringLiteral("text")).toString().contains(QStringLiteral("gsk")));
        // Looks through every reported item, since the key could also turn up in a property of an
        // item other than the input.
        for (const QJsonValue &entry : typed.items)
            QVERIFY(!QJsonDocument(entry.toObject()).toJson().contains(key.toUtf8()));
        QVERIFY(typed.item(QStringLiteral("savedMarker")).value(QStringLiteral("visible")).toBool());

        // This run is given no key, so an equal mask shows that the field was filled from the item
        // the first run stored.
        const UiShot::Result loaded =
                UiShot::run(QStringLiteral("ai-setup"), {"--arg", "test=ok:420"});
        QVERIFY2(loaded.exitCode == 0, qPrintable(loaded.errorOutput));
        QCOMPARE(loaded.item(QStringLiteral("keyInput")).value(QStringLiteral("text")).toString(),
                 input.value(QStringLiteral("text")).toString());
        QVERIFY(loaded.item(QStringLiteral("testStatusText"))
                        .value(QStringLiteral("text"))
                        .toString()
                        .contains(QStringLiteral("420")));
    }
};

QTEST_MAIN(TestAISetup)
#include "TestAISetup.moc"
