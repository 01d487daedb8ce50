// The AI pane in the dashboard's settings: the five key fields over the session's Secret Service,
// the provider test against an OpenAI-compatible server on loopback, and power modes over the
// store of this home, with applications from fixture desktop entries and the open windows.
#include "AwaitTask.h"
#include "ChatCompletionsWire.h"
#include "FileBytes.h"
#include "LoopbackHttpServer.h"
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "TestKeyring.h"
#include "TestWindow.h"
#include "app/ApplicationChoices.h"
#include "core/llm/LLMProviderProbe.h"
#include "platform/desktop/XdgApplicationCatalog.h"
#include "storage/PowerModeStore.h"
#include "storage/SecretsStore.h"
#include "support/AppSupport.h"
#include "support/JSONFile.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"
#include "ui/settings/AISettingsModel.h"
#include "ui/settings/PowerModeListModel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList services{"groq", "anthropic", "openai-compatible", "deepl", "elevenlabs"};

SecretsStore storeOf(const QString &service)
{
    return SecretsStore(SecretsStore::serviceName(service));
}

std::optional<QString> storedKey(const QString &service)
{
    const auto outcome = awaitTask(storeOf(service).read(SecretsStore::apiKeyAccount()));
    return outcome.value ? *outcome.value : std::nullopt;
}

bool removeKey(const QString &service)
{
    return awaitTask(storeOf(service).remove(SecretsStore::apiKeyAccount())).succeeded();
}

QByteArray ruleJson(const QString &id, const QString &bundleId, const QString &appName,
                    const QString &style)
{
    return QStringLiteral("[\n  {\n    \"id\" : \"%1\",\n    \"bundleId\" : \"%2\",\n"
                          "    \"appName\" : \"%3\",\n    \"styleRaw\" : \"%4\"\n  }\n]")
            .arg(id, bundleId, appName, style)
            .toUtf8();
}

} // namespace

class TestAISettingsPane : public QObject
{
    Q_OBJECT

private:
    LoopbackHttpServer m_server;
    QTemporaryDir m_applications;
    QNetworkAccessManager m_network;
    std::unique_ptr<PowerModeStore> m_powerModes;
    std::unique_ptr<ApplicationChoices> m_choices;
    std::unique_ptr<SettingsWindow> m_window;

    static SettingsStore &settings() { return SettingsStore::standard(); }

    QQuickItem *item(const QString &name) const { return m_window->item(name); }
    // The panel scrolls: brings the item into view.
    void reveal(QQuickItem *target)
    {
        QQuickItem *scroller = item(QStringLiteral("settingsScroll"));
        if (!target || !scroller || target->window() != m_window->window())
            return;
        const qreal top = target->mapToItem(scroller, QPointF(0, 0)).y();
        if (top < 0 || top + target->height() > scroller->height()) {
            const qreal contentY = scroller->property("contentY").toReal();
            scroller->setProperty("contentY", qMax(0.0, contentY + top - scroller->height() / 2));
        }
    }
    void click(QQuickItem *target)
    {
        reveal(target);
        m_window->click(target);
    }
    bool click(const QString &name)
    {
        QQuickItem *target = item(name);
        if (!target)
            return false;
        click(target);
        return true;
    }
    bool choose(const QString &picker, const QString &label)
    {
        reveal(item(picker));
        return m_window->choose(picker, label);
    }
    QString text(const QString &name, const char *property = "text") const
    {
        QQuickItem *found = item(name);
        return found ? found->property(property).toString() : QStringLiteral("<none>");
    }
    // The pane, once every key field has loaded.
    bool open()
    {
        if (!m_window->open(QStringLiteral("ai")) || !item(QStringLiteral("aiPane")))
            return false;
        return QTest::qWaitFor([this] { return !keysBusy(); }, 10000);
    }
    bool keysBusy() const
    {
        for (QObject *field : model()->keyFields()) {
            if (field->property("busy").toBool())
                return true;
        }
        return false;
    }
    AISettingsModel *model() const
    {
        return item(QStringLiteral("aiPane"))->findChild<AISettingsModel *>();
    }
    void typeText(const QString &text)
    {
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, m_window->window(), Qt::Key_unknown, character,
                                Qt::NoModifier);
    }
    void type(const QString &field, const QString &text)
    {
        click(item(field));
        QTRY_VERIFY(item(field)->hasActiveFocus());
        typeText(text);
    }
    void useServerForCleanup()
    {
        settings().setValue(QStringLiteral("llm_provider_cleanup"),
                            QStringLiteral("openai-compatible"));
        settings().setValue(QStringLiteral("llm_base_url_openai-compatible"),
                            m_server.url(QStringLiteral("/v1")).toString());
        settings().setValue(QStringLiteral("llm_model_openai-compatible_cleanup"),
                            QStringLiteral("loopback-small"));
        QVERIFY(awaitTask(
                        storeOf(QStringLiteral("openai-compatible"))
                                .save(QStringLiteral("sk-loopback"), SecretsStore::apiKeyAccount()))
                        .succeeded());
    }
    QString powerModeFile() const { return AppSupport::fileURL(QStringLiteral("power-mode.json")); }

private Q_SLOTS:
    void initTestCase()
    {
        QmlModule::registerTypes();
        LocalizationManager::shared().setLanguage(AppLanguage::de);
        // Desktop entries are named in the locale's language.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(m_server.start());
        // The only installed applications: one with a name in German, one menus do not show.
        QDir().mkpath(m_applications.filePath(QStringLiteral("applications")));
        QVERIFY(FileBytes::write(
                m_applications.filePath(QStringLiteral("applications/org.example.Notes.desktop")),
                "[Desktop Entry]\nType=Application\nName=Notes\n"
                "Name[de]=Notizen\nExec=touch /tmp/vexlo-entry-was-run\n"
                "StartupWMClass=VexloNotes\n"));
        QVERIFY(FileBytes::write(
                m_applications.filePath(QStringLiteral("applications/org.example.Hidden.desktop")),
                "[Desktop Entry]\nType=Application\nName=Hidden\nNoDisplay=true\nExec=true\n"));
        qputenv("XDG_DATA_DIRS", m_applications.path().toLocal8Bit());
    }

    void init()
    {
        m_server.clear();
        for (const char *key :
             {"llm_provider_cleanup", "llm_base_url_openai-compatible",
              "llm_model_openai-compatible_cleanup", "power_mode_enabled", "groq_api_key"})
            settings().remove(QString::fromLatin1(key));
        for (const QString &service : services)
            QVERIFY(removeKey(service));
        m_window = std::make_unique<SettingsWindow>();
        QDir(AppSupport::baseDirectory()).removeRecursively();
        m_powerModes = std::make_unique<PowerModeStore>();
        m_choices = std::make_unique<ApplicationChoices>(std::make_shared<XdgApplicationCatalog>());
        const auto object = [](const char *name, QObject *value) {
            return QQmlContext::PropertyPair{QString::fromLatin1(name), QVariant::fromValue(value)};
        };
        m_window->addToEnvironment({object("llmNetwork", &m_network),
                                    object("powerModeStore", m_powerModes.get()),
                                    object("applicationChoices", m_choices.get())});
    }

    void cleanup()
    {
        QFile::remove(AppSupport::baseDirectory());
        QDir(AppSupport::baseDirectory()).removeRecursively();
        m_window.reset();
        m_choices.reset();
        m_powerModes.reset();
    }

    void cleanupTestCase()
    {
        for (const QString &service : services)
            removeKey(service);
    }

    void eachFieldLoadsItsServicesKey()
    {
        for (const QString &service : services)
            QVERIFY(awaitTask(storeOf(service).save(QStringLiteral("key-of-") + service,
                                                    SecretsStore::apiKeyAccount()))
                            .succeeded());
        QVERIFY(open());
        for (const QString &service : services) {
            const QString field = QStringLiteral("keyField_") + service;
            QCOMPARE(text(field), QStringLiteral("key-of-") + service);
            // Masked, and named by its label for screen readers.
            QCOMPARE(item(field)->property("echoMode").toInt(), 2); // TextInput.Password
            QVERIFY(item(field)->property("inputMethodHints").toInt() & Qt::ImhSensitiveData);
            QCOMPARE(text(field, "accessibleName"), L(QStringLiteral("settings.ai.key.") + service));
        }
        QCOMPARE(text(QStringLiteral("keyRow_deepl"), "detail"), QString());
    }

    void editingEndsStoreTheKey()
    {
        QVERIFY(awaitTask(storeOf(QStringLiteral("anthropic"))
                                  .save(QStringLiteral("sk-ant-old"), SecretsStore::apiKeyAccount()))
                        .succeeded());
        QVERIFY(open());
        QCOMPARE(SecretsStore::deepL().service(), QStringLiteral("app.vexlo.Vexlo.deepl"));

        // Typing alone stores nothing; Return stores the trimmed key.
        type(QStringLiteral("keyField_deepl"), QStringLiteral("  deepl-key:fx  "));
        QTest::qWait(300);
        QCOMPARE(storedKey(QStringLiteral("deepl")), std::nullopt);
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        QTRY_COMPARE(storedKey(QStringLiteral("deepl")),
                     std::optional(QStringLiteral("deepl-key:fx")));

        // Cleared and left: the item goes.
        click(item(QStringLiteral("keyField_anthropic")));
        QTRY_VERIFY(item(QStringLiteral("keyField_anthropic"))->hasActiveFocus());
        QTest::keyClick(m_window->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window->window(), Qt::Key_Backspace);
        click(item(QStringLiteral("keyField_groq")));
        QTRY_COMPARE(storedKey(QStringLiteral("anthropic")), std::nullopt);

        // Typed, then the overlay closes: stored too.
        typeText(QStringLiteral("gsk_typed"));
        QVERIFY(m_window->close());
        QTRY_COMPARE(storedKey(QStringLiteral("groq")), std::optional(QStringLiteral("gsk_typed")));
    }

    void aFailedSaveIsShownAndStoresNothing()
    {
        QVERIFY(open());
        TestKeyring::LockedLogin locked;
        QVERIFY(locked.isLocked());
        const auto direct = awaitTask(
                SecretsStore::deepL().save(QStringLiteral("probe"), SecretsStore::apiKeyAccount()));
        const std::optional<SecretsStoreError> failure = direct.errorAs<SecretsStoreError>();
        QVERIFY(failure);

        type(QStringLiteral("keyField_deepl"), QStringLiteral("deepl-locked"));
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        QTRY_COMPARE(text(QStringLiteral("keyRow_deepl"), "detail"),
                     L("ai.keychain.error.save", failure->userText()));
        QCOMPARE(text(QStringLiteral("keyField_deepl")), QStringLiteral("deepl-locked"));
        QVERIFY(TestKeyring::unlockLogin());
        QCOMPARE(storedKey(QStringLiteral("deepl")), std::nullopt);
    }

    void providerTestShowsTheOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("answer") << 200;
        QTest::newRow("HTTP 401") << 401;
    }

    void providerTestShowsTheOutcome()
    {
        QFETCH(int, status);
        useServerForCleanup();
        const auto response = [status] {
            LoopbackHttpServer::Response response = status == 200
                    ? ChatCompletionsWire::answer(QStringLiteral("Also, das ist ein kurzer Test."))
                    : LoopbackHttpServer::Response::json(R"({"error":"nope"})", status);
            response.delayMs = 80;
            return response;
        };
        // What the probe itself says of the same answer.
        m_server.enqueue(response());
        const auto probed =
                awaitTask(LLMProviderProbe::runWithOwnPostProcessor(&m_network, &settings()));
        QVERIFY(probed.value);
        m_server.enqueue(response());
        QVERIFY(open());

        QVERIFY(click(QStringLiteral("providerTestButton")));
        QTRY_COMPARE(text(QStringLiteral("providerTest"), "detail"), L("settings.ai.test.running"));
        QVERIFY(!item(QStringLiteral("providerTestButton"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(text(QStringLiteral("providerTest"), "detail")
                                         != L("settings.ai.test.running"),
                                 10000);
        QCOMPARE(m_server.requestCount(), 2);
        const QString detail = text(QStringLiteral("providerTest"), "detail");
        if (status == 200) {
            QCOMPARE(probed.value->kind, LLMProviderProbe::Outcome::Kind::success);
            const QRegularExpressionMatch ms =
                    QRegularExpression(QStringLiteral("(\\d+)")).match(detail);
            QVERIFY2(ms.hasMatch() && ms.captured(1).toInt() >= 80, qPrintable(detail));
            QCOMPARE(detail, L("settings.ai.test.ok", ms.captured(1).toInt()));
        } else {
            QCOMPARE(probed.value->kind, LLMProviderProbe::Outcome::Kind::failure);
            QVERIFY(!probed.value->failureText.isEmpty());
            QCOMPARE(detail, probed.value->failureText);
        }
        QVERIFY(item(QStringLiteral("providerTestButton"))->isEnabled());
    }

    void onlyTheLatestTestIsShown()
    {
        useServerForCleanup();
        LoopbackHttpServer::Response slow = ChatCompletionsWire::answer(QStringLiteral("Spät."));
        slow.delayMs = 900;
        m_server.enqueue(slow);
        m_server.enqueue(LoopbackHttpServer::Response::json(R"({"error":"nope"})", 401));
        QVERIFY(open());
        AISettingsModel *model = this->model();
        QVERIFY(model);

        model->runTest();
        QVERIFY(m_server.waitForRequests(1));
        model->runTest();
        QTRY_COMPARE_WITH_TIMEOUT(model->property("testState").toString(), QStringLiteral("fail"),
                                  10000);
        const QString failure = text(QStringLiteral("providerTest"), "detail");
        // The first answer arrives after the second; the second outcome stays.
        QTest::qWait(1300);
        QCOMPARE(model->property("testState").toString(), QStringLiteral("fail"));
        QCOMPARE(text(QStringLiteral("providerTest"), "detail"), failure);
        QCOMPARE(m_server.requestCount(), 2);
    }

    void powerModesAreAddedChangedAndDeleted()
    {
        // An application without a desktop entry, open in a window.
        TestWindow sketch;
        TestWindow::Options options;
        options.wmClass = QStringLiteral("vexlo-sketch,VexloSketch");
        QVERIFY(sketch.start(options));
        QVERIFY(open());

        QVERIFY(click(QStringLiteral("powerModeSwitch")));
        QTRY_COMPARE(settings().value(QStringLiteral("power_mode_enabled")), QVariant(true));

        QVERIFY(click(QStringLiteral("powerModeAdd")));
        QTRY_VERIFY(!m_choices->isLoading());
        QTRY_COMPARE(
                QuickItems::findAll(m_window->window(), QStringLiteral("chooserOption")).size(), 2);
        const QList<QQuickItem *> offered =
                QuickItems::findAll(m_window->window(), QStringLiteral("chooserOption"));
        // The installed entry under its German name, then the open window by its class; the
        // entry menus do not show is not offered.
        QCOMPARE(offered.at(0)->property("text").toString(), QStringLiteral("Notizen"));
        QCOMPARE(offered.at(1)->property("text").toString(), QStringLiteral("VexloSketch"));
        QVERIFY(choose(QStringLiteral("chooserStyle"), L("style.formal")));
        click(QuickItems::findAll(m_window->window(), QStringLiteral("chooserOption")).first());

        QTRY_COMPARE(m_powerModes->rules().size(), 1);
        const QString id = JSONFile::uuidText(m_powerModes->rules().first().id);
        QCOMPARE(FileBytes::read(powerModeFile()),
                 ruleJson(id, QStringLiteral("org.example.Notes"), QStringLiteral("Notizen"),
                          QStringLiteral("formal")));
        QTRY_COMPARE(text(QStringLiteral("powerModeRule_org.example.Notes"), "title"),
                     QStringLiteral("Notizen"));

        QVERIFY(choose(QStringLiteral("powerModeStyle_org.example.Notes"), L("style.code")));
        QTRY_COMPARE(FileBytes::read(powerModeFile()),
                     ruleJson(id, QStringLiteral("org.example.Notes"), QStringLiteral("Notizen"),
                              QStringLiteral("code")));

        QVERIFY(click(QStringLiteral("powerModeDelete_org.example.Notes")));
        QTRY_VERIFY(m_powerModes->rules().isEmpty());
        QCOMPARE(JSONFile::read(powerModeFile()).value(), QJsonValue(QJsonArray()));
        QTRY_VERIFY(!item(QStringLiteral("powerModeRule_org.example.Notes")));

        // The window's application, by the identifier the frontmost reader gives it.
        QVERIFY(click(QStringLiteral("powerModeAdd")));
        QTRY_COMPARE(
                QuickItems::findAll(m_window->window(), QStringLiteral("chooserOption")).size(), 2);
        click(QuickItems::findAll(m_window->window(), QStringLiteral("chooserOption")).at(1));
        QTRY_COMPARE(m_powerModes->style(QStringLiteral("VexloSketch")),
                     std::optional(DictationStyle::none));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/vexlo-entry-was-run")));
    }

    void aFailedWriteIsShownAndTheRuleStays()
    {
        QVERIFY(open());
        // The data folder cannot be made: a file stands where it belongs.
        QDir(AppSupport::baseDirectory()).removeRecursively();
        QVERIFY(FileBytes::write(AppSupport::baseDirectory(), "not a folder"));

        auto *rules = item(QStringLiteral("aiPane"))->findChild<PowerModeListModel *>();
        QVERIFY(rules);
        rules->add(QStringLiteral("org.example.Notes"), QStringLiteral("Notizen"),
                   QStringLiteral("casual"));
        QTRY_VERIFY(item(QStringLiteral("powerModeRule_org.example.Notes")));
        const QString warning = text(QStringLiteral("powerModeAddRow"), "detail");
        QVERIFY2(warning.startsWith(
                         QStringLiteral("Power-Modes konnten nicht gespeichert werden: ")),
                 qPrintable(warning));
        QVERIFY(warning.size() > 50);
        QCOMPARE(m_powerModes->rules().size(), 1);

        // The next successful write takes the warning away.
        QVERIFY(QFile::remove(AppSupport::baseDirectory()));
        rules->setStyle(JSONFile::uuidText(m_powerModes->rules().first().id),
                        QStringLiteral("formal"));
        QTRY_COMPARE(text(QStringLiteral("powerModeAddRow"), "detail"), QString());
        QVERIFY(QFile::exists(powerModeFile()));
    }
};

QTEST_MAIN(TestAISettingsPane)
#include "TestAISettingsPane.moc"
