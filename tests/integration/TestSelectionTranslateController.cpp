// The translate assistant over the real capture, language detection and translation service,
// whose DeepL provider reads its key from the session's keyring and talks to a loopback server.
// The system locale is German, so the languages are named in German.

#include "AwaitTask.h"
#include "LoopbackHttpServer.h"
#include "TestWindow.h"

#include "core/selection/SelectionCaptureService.h"
#include "core/selection/translate/SelectionTranslateController.h"
#include "core/translation/DeepLTranslator.h"
#include "core/translation/TranslateService.h"
#include "models/TranslateError.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/ClipboardChangeCounter.h"
#include "platform/icu/IcuLanguageNames.h"
#include "platform/language/SelectionLanguageDetector.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "storage/SecretsStore.h"
#include "support/SettingsStore.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

using Kind = SelectionTranslateState::Kind;

namespace {

// Long enough for the detector to recognise it as German.
const QString germanSentence =
        QStringLiteral("Das ist ein ganz normaler deutscher Satz über das Wetter.");

// An answer in DeepL's format with one translation. It claims English as the detected source
// whatever the text is; the tests expect the source from the local detection, such as "de" or
// none, so a controller that took the server's word would be noticed. The delay holds the answer
// back so that a test can act while the state is translating.
LoopbackHttpServer::Response translation(const QString &text, int delayMs = 0)
{
    const QJsonObject item{{QStringLiteral("detected_source_language"), QStringLiteral("EN")},
                           {QStringLiteral("text"), text}};
    LoopbackHttpServer::Response response = LoopbackHttpServer::Response::json(
            QJsonDocument(QJsonObject{{QStringLiteral("translations"), QJsonArray{item}}})
                    .toJson(QJsonDocument::Compact));
    response.delayMs = delayMs;
    return response;
}

// The language code as it went over the wire. A body that is no JSON object, or has no such field,
// gives an empty string and so fails the comparison.
QString targetLanguageSent(const LoopbackHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body)
            .object()
            .value(QStringLiteral("target_lang"))
            .toString();
}

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

} // namespace

// The services live as long as the test object, while init() builds a controller per test and
// records its states. A test sets the target language, opens a window with a selection, queues the
// server's answers and then runs the controller, so each check can compare the states with the
// requests that really went out.
class TestSelectionTranslateController : public QObject
{
    Q_OBJECT

private:
    // The session's standard store. It keeps its values between tests, so init() removes the
    // target language again.
    SettingsStore &m_settings = SettingsStore::standard();
    QNetworkAccessManager m_network;
    LoopbackHttpServer m_deepL;
    std::unique_ptr<DeepLTranslator> m_translator;
    std::unique_ptr<TranslateService> m_translateService;
    IcuLanguageNames m_languageNames;
    SelectionLanguageDetector m_detector;
    std::unique_ptr<SelectionCaptureService> m_capture;
    std::unique_ptr<SelectionTranslateController> m_controller;
    // The state after each stateChanged signal of the current test. Index 0 is capturing in a
    // normal run and index 1 is translating.
    QList<SelectionTranslateState> m_states;

    // Returns the result instead of verifying it here, because a failed QVERIFY in a helper would
    // leave the helper and let the test run on.
    static bool saveKey(const QString &key)
    {
        return awaitTask(SecretsStore::deepL().save(key, SecretsStore::apiKeyAccount())).succeeded();
    }

    // Stores the text unchanged, blanks and region included, since tidying it up is what the tests
    // expect of the controller.
    void setTarget(const QString &target)
    {
        m_settings.setValue(QStringLiteral("selection_translate_target_language"), target);
    }

    QList<Kind> kinds() const
    {
        QList<Kind> result;
        for (const SelectionTranslateState &state : m_states)
            result.append(state.kind());
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(AccessibilityBus::isEnabled(), "the test session enables the accessibility bus");
        QVERIFY(m_deepL.start());
        // Both base URLs lead to the loopback server, so whichever one the translator picks for a
        // key, the request arrives here.
        m_translator = std::make_unique<DeepLTranslator>(
                m_network, DeepLTranslator::keychainKeyProvider(), 8.0,
                DeepLTranslator::BaseURLs{m_deepL.url(), m_deepL.url()});
        // DeepL is the sole provider, so taking its key away leaves no provider at all.
        m_translateService =
                std::make_unique<TranslateService>(QList<TranslateProvider *>{m_translator.get()},
                                                   TranslateService::settingsPriority(m_settings));
        m_capture = std::make_unique<SelectionCaptureService>(
                TextInjector(std::make_shared<AtspiFocusedInputHost>(
                        std::make_shared<WorkspaceActiveApplication>())));
    }

    void cleanupTestCase()
    {
        // Leaves no key behind in the session's keyring.
        awaitTask(SecretsStore::deepL().remove(SecretsStore::apiKeyAccount()));
    }

    void init()
    {
        // Saved again before each test, because withoutAProviderTheUserIsTold removes it.
        QVERIFY(saveKey(QStringLiteral("loopback-key:fx")));
        m_deepL.clear();
        m_states.clear();
        // An absent setting makes German the target, which the tests that set none rely on.
        m_settings.remove(QStringLiteral("selection_translate_target_language"));
        SettingsStore *store = &m_settings;
        // As the application reads and writes them.
        m_controller = std::make_unique<SelectionTranslateController>(
                *m_capture, m_detector, *m_translateService, m_languageNames,
                [store] {
                    // Read at each call, so a change of the setting reaches a controller that
                    // already exists. The second argument is the value for an absent setting.
                    return store->string(QStringLiteral("selection_translate_target_language"),
                                         QStringLiteral("de"));
                },
                [](const QString &text) { Clipboard::writePlainText(text, clipboard()); });
        // Connected before any run, so the first state is recorded as well.
        connect(m_controller.get(), &SelectionTranslateController::stateChanged, this,
                [this] { m_states.append(m_controller->state()); });
    }

    void cleanup() { m_controller.reset(); }

    void readsTheTargetForEveryRun_data()
    {
        QTest::addColumn<QVariant>("configured"); // none: the setting is absent
        QTest::addColumn<QString>("target");

        QTest::newRow("absent") << QVariant() << QStringLiteral("de");
        // Trimmed, cut at the region and put in lower case: "EN-us " becomes "en".
        QTest::newRow("region and blanks")
                << QVariant(QStringLiteral("EN-us ")) << QStringLiteral("en");
        // A setting of blanks counts like an absent one and gives German.
        QTest::newRow("blanks only") << QVariant(QStringLiteral("   ")) << QStringLiteral("de");
    }

    void readsTheTargetForEveryRun()
    {
        QFETCH(QVariant, configured);
        QFETCH(QString, target);
        // An invalid variant leaves the setting absent; an empty string would be a different case.
        if (configured.isValid())
            setTarget(configured.toString());
        QCOMPARE(m_controller->targetLanguage(), target);
        // The same controller is asked again after the change, so a target remembered from the
        // first call would fail here.
        setTarget(QStringLiteral("fr"));
        QCOMPARE(m_controller->targetLanguage(), QStringLiteral("fr"));
    }

    void translatesTheSelection()
    {
        // Uses the untidy spelling on purpose: the states and the request below must both carry
        // the tidied language.
        setTarget(QStringLiteral("EN-us "));
        TestWindow window;
        QVERIFY(window.start(TestWindow::allSelected(germanSentence)));
        // The blanks around the sentence would disappear if anything on the way trimmed the
        // translation.
        m_deepL.enqueue(translation(QStringLiteral(" A perfectly normal sentence. ")));

        QVERIFY(awaitTask(m_controller->translateSelection()).succeeded());
        QCOMPARE(kinds(), (QList<Kind>{Kind::capturing, Kind::translating, Kind::preview}));
        // The translating state already names both languages, before the server has answered.
        QCOMPARE(m_states.at(1),
                 SelectionTranslateState::translating(QStringLiteral("de"), QStringLiteral("en")));
        // The translation exactly as the service gave it.
        QCOMPARE(m_controller->state(),
                 SelectionTranslateState::preview({germanSentence,
                                                   QStringLiteral(" A perfectly normal sentence. "),
                                                   QStringLiteral("de"), QStringLiteral("en")}));
        QCOMPARE(m_deepL.requestCount(), 1);
        // The states use "en" while DeepL is sent its own upper-case code.
        QCOMPARE(targetLanguageSent(m_deepL.requests().constFirst()), QStringLiteral("EN"));
        QCOMPARE(window.text(), germanSentence);
    }

    void aTextInTheTargetLanguageIsRefused_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");

        // The message names the language in German because main() sets a German locale.
        QTest::newRow("German into German") << germanSentence << QStringLiteral("de")
                                            << QStringLiteral("Text ist schon Deutsch.");
        // Detected as "zh-Hant", compared by its base code.
        QTest::newRow("Traditional Chinese into Chinese")
                << QStringLiteral("這是一個繁體中文的句子，用來測試語言識別。")
                << QStringLiteral("zh") << QStringLiteral("Text ist schon Chinesisch.");
    }

    // The comparison of languages comes after the capture and before the service is asked, so the
    // states go from capturing straight to error.
    void aTextInTheTargetLanguageIsRefused()
    {
        QFETCH(QString, selection);
        QFETCH(QString, target);
        QFETCH(QString, message);
        setTarget(target);
        TestWindow window;
        QVERIFY(window.start(TestWindow::allSelected(selection)));

        QVERIFY(awaitTask(m_controller->translateSelection()).succeeded());
        QCOMPARE(kinds(), (QList<Kind>{Kind::capturing, Kind::error}));
        QCOMPARE(m_controller->state(), SelectionTranslateState::error(message));
        // No answer was queued either; a text that needs no translation must not leave the
        // machine.
        QCOMPARE(m_deepL.requestCount(), 0);
    }

    // Too short to tell its language: sent all the same, without a source language.
    void aTwoCharacterSelectionIsSent()
    {
        TestWindow window;
        QVERIFY(window.start(TestWindow::allSelected(QStringLiteral("Hi"))));
        m_deepL.enqueue(translation(QStringLiteral("Hallo")));

        QVERIFY(awaitTask(m_controller->translateSelection()).succeeded());
        // The missing source is passed on as such and not guessed. The target is the German
        // default, as no setting exists.
        QCOMPARE(m_states.at(1),
                 SelectionTranslateState::translating(std::nullopt, QStringLiteral("de")));
        QCOMPARE(m_controller->state(),
                 SelectionTranslateState::preview({QStringLiteral("Hi"), QStringLiteral("Hallo"),
                                                   std::nullopt, QStringLiteral("de")}));
        QCOMPARE(m_deepL.requestCount(), 1);
    }

    void withoutAProviderTheUserIsTold()
    {
        // Undoes what init() saved, and must come before the run, which looks the key up in the
        // keyring.
        QVERIFY(awaitTask(SecretsStore::deepL().remove(SecretsStore::apiKeyAccount())).succeeded());
        TestWindow window;
        // A text without a detected language cannot be refused for being in the target language
        // already, so the run does get as far as looking for a provider.
        QVERIFY(window.start(TestWindow::allSelected(QStringLiteral("Hi"))));

        QVERIFY(awaitTask(m_controller->translateSelection()).succeeded());
        // Built from the same functions the application uses, so a new wording of the message does
        // not break the test.
        QCOMPARE(m_controller->state(),
                 SelectionTranslateState::error(
                         TranslateError::noProviderAvailable(TranslateService::noProviderText())
                                 .userText()));
        QCOMPARE(m_deepL.requestCount(), 0);
    }

    // Only a finished translation is copied, alone and unmarked: the user asked for the copy.
    void copiesOnlyAFinishedTranslation()
    {
        TestWindow window;
        QVERIFY(window.start(TestWindow::allSelected(QStringLiteral("Hi"))));
        // Counts changes of the clipboard, so even a copy of the same text would be noticed.
        const quint64 changes = ClipboardChangeCounter::shared().count();
        m_controller->copyTranslation(); // idle
        // The delay keeps the run in translating long enough for the second copy attempt.
        m_deepL.enqueue(translation(QStringLiteral("Hallo"), 800));

        const auto run = startTask(m_controller->translateSelection());
        QTRY_COMPARE(m_controller->state().kind(), Kind::translating);
        // Taken after the capture and before that attempt, which tells apart who changed the
        // clipboard: the capture or the copy.
        const quint64 afterCapture = ClipboardChangeCounter::shared().count();
        m_controller->copyTranslation(); // translating
        QTRY_VERIFY_WITH_TIMEOUT(run->done, 10000);
        QCOMPARE(m_controller->state().kind(), Kind::preview);
        // A change would arrive through the event loop, so it gets time to show up before its
        // absence is checked.
        QTest::qWait(100);
        QCOMPARE(ClipboardChangeCounter::shared().count(), afterCapture);
        QVERIFY(afterCapture == changes); // read over AT-SPI, without the clipboard

        m_controller->copyTranslation();
        // The change is reported a little after the call, so the test waits for it before reading
        // the text.
        QTRY_VERIFY(ClipboardChangeCounter::shared().count() != afterCapture);
        QCOMPARE(clipboard()->text(), QStringLiteral("Hallo"));
        const ClipboardContents copied = Clipboard::contents(clipboard());
        // These marks would tell clipboard managers to hide or skip the entry, which is wrong for
        // a copy the user wants to keep.
        QVERIFY(!copied.hasFormat(Clipboard::passwordManagerHintType()));
        QVERIFY(!copied.hasFormat(Clipboard::concealedType()));
        QVERIFY(!copied.hasFormat(Clipboard::transientType()));

        // An error is not copied either.
        m_controller->setState(SelectionTranslateState::error(QStringLiteral("Fehler")));
        // Counted after the good copy has arrived, so one further write would be seen. The text
        // alone would not show it if "Hallo" were written again.
        const quint64 afterCopy = ClipboardChangeCounter::shared().count();
        m_controller->copyTranslation();
        QTest::qWait(100);
        QCOMPARE(ClipboardChangeCounter::shared().count(), afterCopy);
        QCOMPARE(clipboard()->text(), QStringLiteral("Hallo"));
    }

    void aTriggerDuringARunIsIgnoredWhateverTheState()
    {
        TestWindow window;
        QVERIFY(window.start(TestWindow::allSelected(QStringLiteral("Hi"))));
        // Long enough for the reset and the second trigger to happen while the first answer is
        // still awaited.
        m_deepL.enqueue(translation(QStringLiteral("Hallo"), 1500));
        // Would be used if the second trigger started a run of its own, and its text would then
        // give that away.
        m_deepL.enqueue(translation(QStringLiteral("zweite Übersetzung")));

        const auto first = startTask(m_controller->translateSelection());
        QTRY_COMPARE(m_controller->state().kind(), Kind::translating);
        // Makes the state look as if nothing were running, so the second trigger can be refused
        // just on account of the run itself.
        m_controller->setState(SelectionTranslateState::idle());
        QVERIFY(awaitTask(m_controller->translateSelection()).succeeded());
        QCOMPARE(m_controller->state(), SelectionTranslateState::idle());

        QTRY_VERIFY_WITH_TIMEOUT(first->done, 10000);
        // The first run still delivers its result, although the state was set to idle in between.
        QCOMPARE(m_controller->state().translatedText(), QStringLiteral("Hallo"));
        QCOMPARE(m_deepL.requestCount(), 1);
    }
};

int main(int argc, char *argv[])
{
    // Before the application reads the system locale.
    qputenv("LANG", "de_DE.UTF-8");
    // Both take precedence over LANG, so a value from the caller's environment would replace
    // German.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    QApplication application(argc, argv);
    TestSelectionTranslateController test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSelectionTranslateController.moc"
