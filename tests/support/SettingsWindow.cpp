/*
 * Assembles the app's dashboard window with its settings panel over fakes and a temporary home,
 * then drives it as a user would. The constructor builds the models, hands them to the window
 * coordinator as named QML context properties, and leaves the window closed. Opening goes through
 * the router or the coordinator; after that, lookups search the live item tree and clicks are real
 * mouse events. Opening, closing and choosing wait for the interface to reach the expected state
 * and return false when it does not in time.
 */
#include "SettingsWindow.h"

#include "FakeParakeetPackage.h"
#include "FakeWhisperKitPackage.h"
#include "QuickItems.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "support/SettingsStore.h"

#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

// The callback runs before pick() returns, with the preset answer as its only argument.
void FixedFilePicker::pick(const QVariantMap &, const QJSValue &done)
{
    ++requests;
    QJSValue callback = done;
    callback.call({answer});
}

SettingsWindow::SettingsWindow() : SettingsWindow(Options()) { }

SettingsWindow::SettingsWindow(Options options)
{
    // Started before the permission model exists, because its status reads take their time from
    // this clock.
    clock.start();
    PermissionSystemAdapter adapter;
    adapter.microphoneStatus = [this] {
        // Each read leaves its time in milliseconds, so a test can tell when and how often the
        // status was polled.
        microphoneReads.append(clock.elapsed());
        return microphone;
    };
    adapter.requestMicrophone = [this]() -> QCoro::Task<bool> {
        ++microphoneRequests;
        co_return false;
    };
    adapter.accessibilityStatus = [this] { return accessibility; };
    adapter.requestAccessibility = [this] {
        ++accessibilityRequests;
        return false;
    };
    adapter.openSettings = [](PermissionKind) {};
    // A permission system given in the options replaces the adapter whole; the status fields and
    // request counters here then play no part.
    permissions = std::make_unique<PermissionAcquisition>(
            options.permissionSystem ? *options.permissionSystem : adapter);

    // The shared standard store, not one private to this window, so settings written here are seen
    // by other users of that store.
    SettingsStore &settings = SettingsStore::standard();
    auto cliStore = std::make_unique<WhisperCLIModelStore>(
            settings, WhisperCLIModelResolver(home.filePath(QStringLiteral("models")), {}, {}, {}),
            WhisperCLIModelStore::clientDownload(
                    WhisperCLIModelDownloadClient(options.modelServer)));
    SpeechRuntime::Parts parts;
    parts.groqSTTReadinessStore =
            std::make_unique<GroqSTTReadinessStore>([]() -> QCoro::Task<bool> { co_return false; });
    speechRuntime = std::make_unique<SpeechRuntime>(
            SpeechSettings(settings), std::move(cliStore),
            SpeechEngines{std::make_shared<FakeParakeetPackage>(),
                          std::make_shared<FakeWhisperKitPackage>()},
            std::move(parts));

    autostart = std::make_shared<XdgAutostartEntry>(autostartFolder(),
                                                    home.filePath(QStringLiteral("bin/vexlo")));
    loginItem = std::make_unique<LoginItemSwitch>(autostart, settings);

    // Resolved against the server address: a base ending in "/models/" gives
    // "/models/ggml-silero.bin", while a last segment without a slash would be replaced.
    sileroModel = std::make_unique<SileroModelDownload>(
            home.filePath(QStringLiteral("models/ggml-silero.bin")),
            options.modelServer.resolved(QUrl(QStringLiteral("ggml-silero.bin"))));

    // Onboarding gets its own permission model and speech runtime, separate from the ones the
    // settings panes see. The recording pill follows this fixture's recording controller.
    m_onboarding = std::make_unique<OnboardingServicesFixture>();
    m_launchSettings = std::make_unique<LaunchSettings>(settings);
    m_history = std::make_unique<TranscriptionStore>(QList<TranscriptionEntry>{},
                                                     [] { return QDateTime::currentDateTime(); });
    m_pill = LiveRecordingPill::following(*m_onboarding->recordingController);
    m_coordinator = std::make_unique<WindowCoordinator>(*m_launchSettings, settings,
                                                        m_onboarding->services());
    router.setOpenWindow([this] { m_coordinator->openDashboard(); });
    const auto object = [](const char *name, QObject *value) {
        return QQmlContext::PropertyPair{QString::fromLatin1(name), QVariant::fromValue(value)};
    };
    // The names are what QML looks up, so they must match the identifiers used there. The objects
    // are passed as plain pointers and stay owned by this class.
    m_environment = {object("settingsRouter", &router),
                     object("transcriptionStore", m_history.get()),
                     object("recordingPill", m_pill.get()),
                     object("permissions", permissions.get()),
                     object("speechRuntime", speechRuntime.get()),
                     object("loginItem", loginItem.get()),
                     object("filePicker", &filePicker),
                     object("snippetEngine", &snippetEngine),
                     object("sileroModel", sileroModel.get())};
    m_coordinator->setViewEnvironment(m_environment);
}

SettingsWindow::~SettingsWindow()
{
    // Goes first, while the objects its views refer to by context property are still alive.
    m_coordinator.reset();
}

QString SettingsWindow::paneName(SettingsSection section)
{
    static const QList<SettingsSection> toCome{};
    return toCome.contains(section) ? QStringLiteral("emptyPane")
                                    : rawValue(section) + QStringLiteral("Pane");
}

QString SettingsWindow::autostartFolder() const
{
    return home.filePath(QStringLiteral("config/autostart"));
}

QQuickItem *SettingsWindow::shell() const
{
    // Without a window the cast gives null, so callers get null instead of a crash.
    auto *view = qobject_cast<QQuickView *>(window());
    return view ? view->rootObject() : nullptr;
}

QQuickItem *SettingsWindow::item(const QString &objectName) const
{
    return QuickItems::find(window(), objectName);
}

QString SettingsWindow::section() const
{
    QQuickItem *shown = panel();
    return shown ? shown->property("section").toString() : QString();
}

void SettingsWindow::addToEnvironment(const QList<QQmlContext::PropertyPair> &objects)
{
    // The whole list is handed over again, earlier objects included.
    m_environment += objects;
    m_coordinator->setViewEnvironment(m_environment);
}

bool SettingsWindow::open(const QString &section)
{
    // A name that matches no section fails at once, without opening anything.
    const std::optional<SettingsSection> wanted = fromRawValue<SettingsSection>(section);
    if (!wanted)
        return false;
    router.requestSection(*wanted);
    // The request only starts the change. Success needs an active window, the wanted section in
    // the panel and the shell reporting the settings as presented.
    return QTest::qWaitFor([&] {
        return window() && window()->isActive() && this->section() == section
                && shell()->property("settingsPresented").toBool();
    });
}

bool SettingsWindow::openPage(const QString &page)
{
    m_coordinator->openDashboard();
    // The selection is a property of the root item, so that item must exist before it can be set.
    if (!QTest::qWaitFor([this] { return window() && window()->isActive() && shell(); }))
        return false;
    shell()->setProperty("selection", page);
    // The page item is found by name: "history" waits for "historyPage".
    return QTest::qWaitFor([&] { return item(page + QStringLiteral("Page")) != nullptr; });
}

bool SettingsWindow::close()
{
    // No window counts as closed already.
    if (!window())
        return true;
    QQuickItem *root = shell();
    QMetaObject::invokeMethod(root, "closeSettings");
    return QTest::qWaitFor([this] { return !item(QStringLiteral("settingsPanel")); });
}

bool SettingsWindow::click(const QString &objectName)
{
    QQuickItem *target = item(objectName);
    if (!target)
        return false;
    click(target);
    return true;
}

// The target must stay alive through the wait for a frame, since its position is read only
// afterwards.
void SettingsWindow::click(QQuickItem *target)
{
    // Rows and layouts settle in the frame after a change.
    QSignalSpy swapped(window(), &QQuickWindow::frameSwapped);
    // Asks for a frame even when nothing has changed. The wait ends after 500 ms at the latest,
    // and the click is sent either way.
    window()->requestUpdate();
    swapped.wait(500);
    QuickItems::click(window(), target);
}

bool SettingsWindow::choose(const QString &picker, const QString &label)
{
    // The first click opens the picker, whose options may appear only later.
    if (!click(picker))
        return false;
    QQuickItem *option = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        // Options share the picker's name plus "Option", so the label tells them apart. Hidden
        // ones are skipped, and among several visible matches the last in tree order is taken.
        for (QQuickItem *candidate :
             QuickItems::findAll(window(), picker + QStringLiteral("Option"))) {
            if (candidate->property("text").toString() == label && candidate->isVisible())
                option = candidate;
        }
        return option != nullptr;
    });
    if (!shown)
        return false;
    click(option);
    return true;
}
