// The translation and read panels over real floating panel hosts on the test session's desktop:
// the translate controller's state set by the test, the read controller reading a test window's
// selection with ElevenLabs at the wire (a loopback server, the key in the session's keyring).
#include "AwaitTask.h"
#include "DesktopWindows.h"
#include "LoopbackHttpServer.h"
#include "QuickItems.h"
#include "SpeechAudio.h"
#include "TestWindow.h"

#include "app/windows/SelectionReadPanel.h"
#include "app/windows/SelectionTranslationPanel.h"
#include "core/selection/SelectionCaptureService.h"
#include "core/selection/read/ElevenLabsSpeechProvider.h"
#include "core/selection/read/SelectionReadController.h"
#include "core/selection/read/SelectionSpeechService.h"
#include "core/selection/read/SystemSpeechProvider.h"
#include "core/selection/translate/SelectionTranslateController.h"
#include "core/translation/TranslateIntent.h"
#include "core/translation/TranslateService.h"
#include "platform/atspi/AtspiFocusedInputHost.h"
#include "platform/audio/PulseAudioClipPlayer.h"
#include "platform/desktop/Clipboard.h"
#include "platform/icu/IcuLanguageNames.h"
#include "platform/language/SelectionLanguageDetector.h"
#include "platform/speech/QtSpeechSynthesizer.h"
#include "platform/x11/WorkspaceActiveApplication.h"
#include "platform/x11/X11Connection.h"
#include "storage/SecretsStore.h"
#include "support/Localization.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

using ReadKind = SelectionReadState::Kind;

namespace {

// Tells how many connections follow its state: the panel's and its view's bindings.
template<typename Controller>
class Observed : public Controller
{
public:
    using Controller::Controller;
    // The base class depends on the template parameter, so receivers() is only found through
    // this->. It is protected in QObject, hence the subclass.
    int observers() const { return this->receivers(SIGNAL(stateChanged())); }
};

SelectionTranslateState preview(const QString &translation)
{
    return SelectionTranslateState::preview({QStringLiteral("Das ist ein Test."), translation,
                                             QStringLiteral("de"), QStringLiteral("en")});
}

// The X11 primary selection as another client reads it (a middle click's paste): converted to
// UTF-8 over a connection of our own while this process, its owner, answers.
QString primarySelection()
{
    X11Connection x11;
    xcb_connection_t *connection = x11.connection();
    if (!connection)
        return {};
    // The requestor window is never mapped. It exists because the selection's owner delivers its
    // answer as a property on a window of the asking client.
    const xcb_window_t requestor = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, requestor, x11.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t utf8 = x11.atom("UTF8_STRING");
    const xcb_atom_t target = x11.atom("VEXLO_PRIMARY");
    // Asks the owner of PRIMARY to convert it to UTF-8 and to store the result in the target
    // property of the requestor. The answer comes back later as a SelectionNotify event.
    xcb_convert_selection(connection, requestor, XCB_ATOM_PRIMARY, utf8, target, XCB_CURRENT_TIME);
    // xcb buffers requests, so without the flush the owner might never see this one and the loop
    // would run to its deadline.
    xcb_flush(connection);
    QDeadlineTimer deadline(5000);
    bool notified = false;
    while (!notified && !deadline.hasExpired()) {
        // The owner is this same process, so Qt's events have to be handled while waiting. A
        // blocking wait on the connection would keep Qt from ever answering.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            // The owner sends this event with SendEvent, which sets the top bit of the type:
            // SelectionNotify is 31 and arrives as 159, and 159 & 0x7F gives 31 again.
            notified = notified || (event->response_type & 0x7F) == XCB_SELECTION_NOTIFY;
            // xcb hands over events allocated with malloc, and the caller has to free each one.
            std::free(event);
        }
    }
    const std::optional<QByteArray> text = x11.property(requestor, target, utf8);
    // A timeout and a missing property both end in an empty string, so a caller should compare
    // with text it knows is not empty.
    return notified && text ? QString::fromUtf8(*text) : QString();
}

} // namespace

// The server, the services and the window with the selected text are shared by all tests;
// controllers and panels are made per test. Members are declared after what they are built on, so
// implicit destruction runs from the panels back to the services.
class TestSelectionPanels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aNewCaptureBringsALongPreviewBackToCompact();
    void aDragOverTheLongTranslationSelectsIt();
    void showTwiceMakesOneWindowAndOneSubscription();
    void copyLeavesThePlainTranslationAndCloses();
    void theReadWindowKeepsItsHeightThroughEveryState();
    void closingTheReadPanelStopsFollowing_data();
    void closingTheReadPanelStopsFollowing();

private:
    QQuickItem *item(SelectionPanel &panel, const QString &objectName)
    {
        return QuickItems::find(panel.host().window(), objectName);
    }
    QString readTitle()
    {
        // Empty while the row does not exist, so that a retrying comparison can poll from before
        // the view has loaded without meeting a null pointer.
        QQuickItem *title = item(*m_readPanel, QStringLiteral("readStateRowTitle"));
        return title ? title->property("text").toString() : QString();
    }

    QNetworkAccessManager m_network;
    LoopbackHttpServer m_server;
    IcuLanguageNames m_languageNames;
    SelectionLanguageDetector m_detector;
    std::unique_ptr<TranslateService> m_translateService;
    QtSpeechSynthesizer m_synthesizer;
    std::unique_ptr<SystemSpeechProvider> m_systemVoice;
    std::unique_ptr<ElevenLabsSpeechProvider> m_elevenLabs;
    std::unique_ptr<SelectionSpeechService> m_speech;
    std::unique_ptr<SelectionCaptureService> m_capture;
    TestWindow m_window;
    DesktopWindows m_desktop;

    std::unique_ptr<Observed<SelectionTranslateController>> m_translator;
    std::unique_ptr<SelectionTranslationPanel> m_translationPanel;
    std::unique_ptr<Observed<SelectionReadController>> m_reader;
    std::unique_ptr<SelectionReadPanel> m_readPanel;
};

void TestSelectionPanels::initTestCase()
{
    QmlModule::registerTypes();
    // The server is started first because the speech provider below takes its URL when
    // constructed.
    QVERIFY(m_server.start());
    // With no providers in the list nothing is really translated: the tests set the translate
    // controller's states themselves.
    m_translateService = std::make_unique<TranslateService>(
            QList<TranslateProvider *>{},
            TranslateService::settingsPriority(SettingsStore::standard()));
    m_systemVoice = std::make_unique<SystemSpeechProvider>(m_synthesizer);
    m_elevenLabs = std::make_unique<ElevenLabsSpeechProvider>(
            m_network, [] { return std::make_unique<PulseAudioClipPlayer>(); },
            ElevenLabsSpeechProvider::keychainKeyProvider(), m_server.url());
    m_speech = std::make_unique<SelectionSpeechService>(*m_systemVoice, *m_elevenLabs);
    m_capture = std::make_unique<SelectionCaptureService>(
            TextInjector(std::make_shared<AtspiFocusedInputHost>(
                    std::make_shared<WorkspaceActiveApplication>())));
    // Saved before any test reads aloud, since the provider gets its key through the keychain key
    // provider. cleanupTestCase() removes it under the same account.
    QVERIFY(awaitTask(SecretsStore::elevenLabs().save(QStringLiteral("xi-key"),
                                                      SecretsStore::apiKeyAccount()))
                    .succeeded());
    // The window with its text fully selected stays up for the whole run; it is what every
    // readSelection() below captures.
    QVERIFY(m_window.start(TestWindow::allSelected(QStringLiteral("Das wird vorgelesen."))));
}

void TestSelectionPanels::cleanupTestCase()
{
    // Qt Test calls this after the last test even when some have failed, so the test key does not
    // stay behind in the keyring.
    awaitTask(SecretsStore::elevenLabs().remove(SecretsStore::apiKeyAccount()));
}

void TestSelectionPanels::init()
{
    // The server outlives the single test. One test waits for a request count of exactly 1, and
    // leftovers from an earlier one would upset that.
    m_server.clear();
    m_translator = std::make_unique<Observed<SelectionTranslateController>>(
            *m_capture, m_detector, *m_translateService, m_languageNames,
            [] { return QStringLiteral("en"); },
            [](const QString &text) {
                // Writes to the real clipboard, so that the copy test can look at the formats
                // offered there and not just at a string passed to a callback.
                Clipboard::writePlainText(text, QGuiApplication::clipboard());
            });
    m_translationPanel = std::make_unique<SelectionTranslationPanel>(*m_translator);
    m_reader = std::make_unique<Observed<SelectionReadController>>(
            *m_capture, *m_speech,
            [] {
                SelectionSpeechConfiguration configuration;
                // Fixed to ElevenLabs, so that speech goes through the loopback server, where each
                // test decides what the answer is.
                configuration.provider = SelectionSpeechProviderID::elevenLabs;
                configuration.elevenLabsVoiceID = QStringLiteral("voice");
                return configuration;
            },
            [] { return true; });
    m_readPanel = std::make_unique<SelectionReadPanel>(*m_reader);
}

void TestSelectionPanels::cleanup()
{
    // Each panel goes before the controller it refers to. Speech is stopped after the reader is
    // gone because the service is shared: audio still playing would otherwise run on into the next
    // test.
    m_readPanel.reset();
    m_reader.reset();
    m_speech->stop();
    m_translationPanel.reset();
    m_translator.reset();
}

void TestSelectionPanels::aNewCaptureBringsALongPreviewBackToCompact()
{
    m_translationPanel->show();
    FloatingPanelHost &host = m_translationPanel->host();
    // Taken before the text grows the panel; its bottom edge is the reference for both the growth
    // and the way back.
    const QRect compact = host.targetGeometry();
    QCOMPARE(compact.size(), QSize(480, 196));

    // Five characters repeated 40 times make 200, enough to switch to the long layout. The panel
    // then gains 140 in height, from 196 to 336, all of it upwards.
    m_translator->setState(preview(QStringLiteral("Word ").repeated(40)));
    QTRY_COMPARE(host.targetGeometry().size(), QSize(480, 336));
    QCOMPARE(host.targetGeometry().bottom(), compact.bottom());
    QTRY_VERIFY(item(*m_translationPanel, QStringLiteral("translateLongText")));
    QTRY_COMPARE(host.window()->height(), 336);
    // The scroll area stays within a fixed height, so longer text scrolls and does not push the
    // panel beyond 336.
    QVERIFY(item(*m_translationPanel, QStringLiteral("translateScroll"))->height() <= 222);

    // The shortcut again: the run starts by capturing.
    m_translator->setState(SelectionTranslateState::capturing());
    // Growing alone is not enough: a panel that only ever took the larger size would keep an empty
    // area below the capturing row.
    QTRY_COMPARE(host.targetGeometry().size(), QSize(480, 196));
    QCOMPARE(host.targetGeometry().bottom(), compact.bottom());
    QTRY_VERIFY(item(*m_translationPanel, QStringLiteral("translateStateRow")));
    // The state row waited for above shows that the view has switched, so the copy button must be
    // gone by now and no retry is needed.
    QVERIFY(!item(*m_translationPanel, QStringLiteral("translateCopy")));
}

void TestSelectionPanels::aDragOverTheLongTranslationSelectsIt()
{
    m_translationPanel->show();
    m_translator->setState(preview(QStringLiteral("Word ").repeated(40)));
    QQuickView *window = m_translationPanel->host().window();
    // The drag starts from global coordinates. The window grows upwards, so a position mapped
    // before it has its full height would miss the first line.
    QTRY_COMPARE(window->height(), 336);
    // The drag goes through the desktop, so the window has to be on screen before it can receive
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(item(*m_translationPanel, QStringLiteral("translateLongText")));
    QQuickItem *text = item(*m_translationPanel, QStringLiteral("translateLongText"));
    // The geometry as the desktop reports it, compared again after the drag: dragging over the
    // text must select it and not move the panel.
    const QRect before = m_desktop.geometry(quint32(window->winId()));

    // From the first word's start across the first line, as a user selects.
    const QPoint from = text->mapToGlobal(QPointF(1, 8)).toPoint();
    m_desktop.drag(from, from + QPoint(150, 0));
    // The input passes through the desktop and arrives some time after drag() is called, so the
    // selection is waited for.
    QTRY_VERIFY(!text->property("selectedText").toString().isEmpty());
    // The start of the text shows that the drag began at the first word, and the second word that
    // it went on across the line.
    QVERIFY(text->property("selectedText").toString().startsWith(QStringLiteral("Word Word")));
    QCOMPARE(m_desktop.geometry(quint32(window->winId())), before);
    // The X11 primary selection holds it, for a middle click in another application.
    QCOMPARE(primarySelection(), text->property("selectedText").toString());
}

void TestSelectionPanels::showTwiceMakesOneWindowAndOneSubscription()
{
    QCOMPARE(m_translator->observers(), 0);
    m_translationPanel->show();
    QQuickView *window = m_translationPanel->host().window();
    QVERIFY(window);
    const int observers = m_translator->observers();
    QVERIFY(observers > 0);
    m_translationPanel->show();
    QCOMPARE(m_translationPanel->host().window(), window);
    QCOMPARE(m_translator->observers(), observers);

    // The one subscription still follows, and the view with it.
    m_translator->setState(SelectionTranslateState::translating(std::nullopt, QStringLiteral("fr")));
    QTRY_VERIFY(item(*m_translationPanel, QStringLiteral("translateStateRowDetail")));
    const QString pair = QStringLiteral("Auto \u2192 ")
            + TranslateIntent::displayName(QStringLiteral("fr"), QLocale::system(), m_languageNames);
    QCOMPARE(item(*m_translationPanel, QStringLiteral("translateStateRowDetail"))
                     ->property("text")
                     .toString(),
             pair);
    // The title shows the same pair in upper case. It is read without a retry because the detail
    // row already reflects the new state.
    QCOMPARE(
            item(*m_translationPanel, QStringLiteral("translateTitle"))->property("text").toString(),
            pair.toUpper());
}

void TestSelectionPanels::copyLeavesThePlainTranslationAndCloses()
{
    // The tags are there on purpose: they have to reach the clipboard as literal characters,
    // neither interpreted nor stripped.
    const QString translation = QStringLiteral("This is a <b>test</b>.");
    m_translationPanel->show();
    m_translator->setState(preview(translation));
    QTRY_VERIFY(item(*m_translationPanel, QStringLiteral("translateCopy")));
    QVERIFY(QuickItems::click(m_translationPanel->host().window(), QStringLiteral("translateCopy")));

    QVERIFY(!m_translationPanel->host().isPresented());
    QVERIFY(!m_translationPanel->isFollowing());
    // All three checks come straight after the click, without a retry: copying has to hide the
    // panel, end its subscription and reset the controller in one go.
    QCOMPARE(m_translator->state(), SelectionTranslateState::idle());
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    // An exact comparison, so an additional rich text format would fail as well. A target
    // application could otherwise choose that one and paste formatted text.
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(copied->text(), translation);
}

void TestSelectionPanels::theReadWindowKeepsItsHeightThroughEveryState()
{
    m_server.enqueue(SpeechAudio::tone(1500));
    m_readPanel->show();
    FloatingPanelHost &host = m_readPanel->host();
    QCOMPARE(host.targetGeometry().size(), QSize(480, 196));
    QList<SelectionReadState::Kind> seen;
    QList<QSize> sizes;
    // Records every state at the moment it is signalled, and the window's size one turn later. The
    // kinds prove the sequence, and the sizes that no step of it resized the window.
    connect(m_reader.get(), &SelectionReadController::stateChanged, this, [&] {
        seen.append(m_reader->state().kind());
        // One turn later, as the panel handles it.
        QMetaObject::invokeMethod(
                this, [&] { sizes.append(host.window() ? host.window()->size() : QSize()); },
                Qt::QueuedConnection);
    });

    // One answer is queued for each run. The first run is stopped, the second plays to its end and
    // the third gets a server error.
    QVERIFY(awaitTask(m_reader->readSelection()).succeeded());
    QTRY_COMPARE(readTitle(), L("read.speaking.title"));
    // Stopped while the audio is on its way.
    QTRY_COMPARE(m_server.requestCount(), 1);
    m_reader->stopSpeaking();
    QTRY_COMPARE(readTitle(), L("read.stopped.title"));
    QVERIFY(item(*m_readPanel, QStringLiteral("readDone")));

    m_server.enqueue(SpeechAudio::tone());
    QVERIFY(awaitTask(m_reader->readSelection()).succeeded());
    // The time covers fetching the audio as well as playing it to the end.
    QTRY_COMPARE_WITH_TIMEOUT(readTitle(), L("read.done.title"), 15000);

    m_server.enqueue(LoopbackHttpServer::Response::json(R"({"detail":"no"})", 500));
    QVERIFY(awaitTask(m_reader->readSelection()).succeeded());
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state().kind(), ReadKind::error, 15000);
    QTRY_VERIFY(item(*m_readPanel, QStringLiteral("readRetry")));

    // Three runs of three states. The exact list also rules out an idle state in between or a
    // state signalled twice.
    QCOMPARE(seen,
             (QList<ReadKind>{ReadKind::capturing, ReadKind::speaking, ReadKind::stopped,
                              ReadKind::capturing, ReadKind::speaking, ReadKind::finished,
                              ReadKind::capturing, ReadKind::speaking, ReadKind::error}));
    // The sizes are added by queued calls, so the last may still be outstanding. Without the wait
    // the loop could pass having checked fewer sizes than states.
    QTRY_COMPARE(sizes.size(), seen.size());
    // A missing window was recorded as a default QSize, which is -1 by -1, so a window that
    // vanished in between fails here too.
    for (const QSize &size : sizes)
        QCOMPARE(size, QSize(480, 196));
    QVERIFY(host.isPresented());
}

void TestSelectionPanels::closingTheReadPanelStopsFollowing_data()
{
    QTest::addColumn<SelectionReadState::Kind>("closeIn");
    // Each row names the state in which the user closes the panel.
    QTest::newRow("capturing") << ReadKind::capturing;
    QTest::newRow("speaking") << ReadKind::speaking;
    QTest::newRow("finished") << ReadKind::finished;
    QTest::newRow("error") << ReadKind::error;
}

void TestSelectionPanels::closingTheReadPanelStopsFollowing()
{
    QFETCH(SelectionReadState::Kind, closeIn);
    // The speaking row gets a long tone so that there is time to click while it plays. The other
    // rows with audio use 0, since they do not need speech to last.
    m_server.enqueue(closeIn == ReadKind::error
                             ? LoopbackHttpServer::Response::json(R"({"detail":"no"})", 500)
                             : SpeechAudio::tone(closeIn == ReadKind::speaking ? 3000 : 0));
    m_readPanel->show();
    // Started without awaiting it: the capturing row has to close the panel while the read is
    // still under way.
    const auto read = startTask(m_reader->readSelection());
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->state().kind(), closeIn, 15000);

    // A finished read is closed with Done; the other states in these rows offer the close button.
    const QString closeName = closeIn == ReadKind::finished ? QStringLiteral("readDone")
                                                            : QStringLiteral("readClose");
    QTRY_VERIFY(item(*m_readPanel, closeName));
    QVERIFY(QuickItems::click(m_readPanel->host().window(), closeName));
    QVERIFY(!m_readPanel->host().isPresented());
    // The click closes at once, while the view's own connections go only when the event loop runs,
    // which is why the observer count below is retried.
    QVERIFY(!m_readPanel->isFollowing());
    QCOMPARE(m_reader->state(), SelectionReadState::idle());
    QTRY_COMPARE(m_reader->observers(), 0);

    // What follows (a capture closed early still speaks) reaches no window.
    QTRY_VERIFY_WITH_TIMEOUT(read->done, 15000);
    // Closing during the capture does not cancel the read, so its speech is waited out here.
    // Otherwise the next read would start on top of it.
    QTRY_VERIFY_WITH_TIMEOUT(m_reader->state().kind() != ReadKind::speaking, 15000);
    // A complete new read with the panel closed: the controller has to work without it, and the
    // panel must not come back.
    m_server.enqueue(SpeechAudio::tone());
    QVERIFY(awaitTask(m_reader->readSelection()).succeeded());
    QTest::qWait(300);
    QVERIFY(!m_readPanel->host().isPresented());
    // A panel still following might have reset the controller; a state other than idle shows that
    // this read was left alone.
    QVERIFY(m_reader->state() != SelectionReadState::idle());
}

QTEST_MAIN(TestSelectionPanels)
#include "TestSelectionPanels.moc"
