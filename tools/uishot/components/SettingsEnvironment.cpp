/*
 * Builds the objects the settings QML looks up by name and later brings the loaded view into a
 * settled state. A scene passes through here twice: add() fills it before its QML is loaded, and
 * the function from act() runs on the finished window. Both report trouble as text for the caller,
 * add() with an optional that is empty on success and act() with an empty string. Work that
 * finishes through events or on another thread is waited for by running the event loop up to a
 * deadline.
 */
#include "SettingsEnvironment.h"

#include "UiShotShortcuts.h"
#include "app/ApplicationChoices.h"

#include "app/LoginItemSwitch.h"
#include "app/SileroModelDownload.h"
#include "core/stt/SpeechRuntime.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "core/text/SnippetEngine.h"
#include "permissions/PermissionAcquisition.h"
#include "platform/desktop/XdgApplicationCatalog.h"
#include "platform/desktop/XdgAutostartEntry.h"
#include "platform/engines/WhisperCppSpeechEngines.h"
#include "storage/PowerModeStore.h"
#include "support/SettingsStore.h"
#include "ui/settings/AISettingsModel.h"
#include "ui/settings/SnippetListModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJSValue>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QStandardPaths>

#include <algorithm>

// Calls back before it returns, with "" standing for a cancelled choice; what the QML asked for is
// ignored. The callback is copied because QJSValue::call is not const and the parameter is.
void UiShotFilePicker::pick(const QVariantMap &, const QJSValue &done)
{
    QJSValue callback = done;
    callback.call({m_answer == QLatin1String("cancel") ? QString() : m_answer});
}

// Each argument has a default, so add() and act() can read them all without asking whether they
// were given. The settings components append this list to their own arguments.
QList<UiShotArgument> SettingsEnvironment::arguments()
{
    return {{QStringLiteral("microphone"), QStringLiteral("granted"),
             QStringLiteral("the microphone's status: unknown, granted, denied, restricted")},
            {QStringLiteral("accessibility"), QStringLiteral("granted"),
             QStringLiteral("accessibility's status: unknown, granted, denied, restricted")},
            {QStringLiteral("pick"), QStringLiteral("cancel"),
             QStringLiteral("what a file chooser answers: a path, or cancel")},
            {QStringLiteral("held"), QStringLiteral(""),
             QStringLiteral("comma-separated shortcut names whose defaults another program holds")},
            {QStringLiteral("powerModes"), QStringLiteral(""),
             QStringLiteral("power-mode rules added first, as id=Name=style,…")},
            {QStringLiteral("test"), QStringLiteral("idle"),
             QStringLiteral("the provider test shown: idle, running, ok:<ms> or fail:<text>")}};
}

// Stops at the first argument it cannot read. The scene may be partly filled by then, for instance
// when a power-mode rule is wrong, so a caller has to drop it on an error.
std::optional<QString> SettingsEnvironment::add(UiShotScene &scene, const UiShotRequest &request)
{
    const std::optional<PermissionStatus> microphone =
            fromRawValue<PermissionStatus>(request.text(QStringLiteral("microphone")));
    const std::optional<PermissionStatus> accessibility =
            fromRawValue<PermissionStatus>(request.text(QStringLiteral("accessibility")));
    // Both statuses are needed, and one message serves both: if both are wrong, the microphone's
    // text is the one named.
    if (!microphone || !accessibility)
        return QStringLiteral("No permission status \"%1\" (unknown, granted, denied, restricted)")
                .arg(!microphone ? request.text(QStringLiteral("microphone"))
                                 : request.text(QStringLiteral("accessibility")));

    PermissionSystemAdapter adapter;
    // The status is copied into the closure, since the local variable ends with this function
    // while the permission model goes on asking.
    adapter.microphoneStatus = [status = *microphone] { return status; };
    // Requests finish at once with "not granted" and change nothing, so a status stays what the
    // argument said, even after a click on a button that asks for it.
    adapter.requestMicrophone = []() -> QCoro::Task<bool> { co_return false; };
    adapter.accessibilityStatus = [status = *accessibility] { return status; };
    adapter.requestAccessibility = [] { return false; };
    adapter.openSettings = [](PermissionKind) {};
    scene.keep(QStringLiteral("permissions"), std::make_unique<PermissionAcquisition>(adapter));

    // The one shared store: the model store, the speech settings and the login item all work on it
    // and so see the same values.
    SettingsStore &settings = SettingsStore::standard();
    // Nothing answers there: a shot never downloads.
    auto cliStore = std::make_unique<WhisperCLIModelStore>(
            settings, WhisperCLIModelResolver(),
            WhisperCLIModelStore::clientDownload(
                    WhisperCLIModelDownloadClient(QUrl(QStringLiteral("http://127.0.0.1:9/")))));
    // Just the readiness check is replaced, by one that answers false at once; the other parts are
    // handed over as they are by default.
    SpeechRuntime::Parts parts;
    parts.groqSTTReadinessStore =
            std::make_unique<GroqSTTReadinessStore>([]() -> QCoro::Task<bool> { co_return false; });
    scene.keep(QStringLiteral("speechRuntime"),
               std::make_unique<SpeechRuntime>(SpeechSettings(settings), std::move(cliStore),
                                               WhisperCppSpeechEngines::standard(),
                                               std::move(parts)));

    // The folder comes from the generic config location, which on Linux follows XDG_CONFIG_HOME.
    // The environment the tool runs in therefore decides whose autostart entry is read.
    scene.keep(
            QStringLiteral("loginItem"),
            std::make_unique<LoginItemSwitch>(
                    std::make_shared<XdgAutostartEntry>(
                            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                    + QStringLiteral("/autostart"),
                            QCoreApplication::applicationFilePath()),
                    settings));
    scene.keep(QStringLiteral("filePicker"),
               std::make_unique<UiShotFilePicker>(request.text(QStringLiteral("pick"))));
    scene.keep(QStringLiteral("snippetEngine"), std::make_unique<SnippetEngine>());

    // Empty pieces are skipped, so the default "" means no held shortcut and "a,,b" means two.
    addShortcutObjects(
            scene, request.text(QStringLiteral("held")).split(QLatin1Char(','), Qt::SkipEmptyParts));
    // Filled through a local pointer first and handed to the scene after the loop, when each rule
    // has been read.
    auto powerModes = std::make_unique<PowerModeStore>();
    for (const QString &rule :
         request.text(QStringLiteral("powerModes")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The parts are id, name and style, and the later ones may be left out. "org.demo" alone
        // gives the id and the name "org.demo" with the style "none"; "org.demo=Demo" changes just
        // the name.
        const QStringList parts = rule.split(QLatin1Char('='));
        const std::optional<DictationStyle> style =
                fromRawValue<DictationStyle>(parts.value(2, QStringLiteral("none")));
        // A fourth part or an unknown style ends the whole call, and the message quotes the rule
        // as it was written. As "," and "=" separate rules and parts, neither can stand inside a
        // name.
        if (parts.size() > 3 || !style)
            return QStringLiteral("No power-mode rule \"%1\" (id=Name=style)").arg(rule);
        powerModes->add(parts.value(0), parts.value(1, parts.value(0)), *style);
    }
    scene.keep(QStringLiteral("powerModeStore"), std::move(powerModes));
    scene.keep(QStringLiteral("applicationChoices"),
               std::make_unique<ApplicationChoices>(std::make_shared<XdgApplicationCatalog>()));
    scene.keep(QStringLiteral("llmNetwork"), std::make_unique<QNetworkAccessManager>());
    // keep() returns the plain pointer, which is used below while the scene already owns the
    // object.
    SileroModelDownload *silero =
            scene.keep(QStringLiteral("sileroModel"),
                       std::make_unique<SileroModelDownload>(
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       + QStringLiteral("/models/ggml-silero.bin"),
                               QUrl(QStringLiteral("http://127.0.0.1:9/ggml-silero.bin"))));
    // A shot shows the answer, not the look for the file.
    silero->refresh();
    // The answer arrives through the event loop, so the loop has to run here until the status
    // leaves "checking". After five seconds the function goes on without an error, and the shot
    // shows whatever the status is then.
    const QDeadlineTimer deadline(5000);
    while (silero->status() == QLatin1String("checking") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return std::nullopt;
}

// The window is not used; the root is enough, because the lists are found as its descendants in
// the object tree.
QString SettingsEnvironment::readSnippets(QQuickWindow &, QQuickItem &root)
{
    const QDeadlineTimer deadline(5000);
    // Looks the lists up afresh on every pass, so one created while events are handled is waited
    // for too. With no list at all, all_of is true for the empty range and the wait ends at once.
    const auto allLoaded = [&root] {
        const QList<SnippetListModel *> lists = root.findChildren<SnippetListModel *>();
        return std::all_of(lists.begin(), lists.end(),
                           [](const SnippetListModel *list) { return list->isLoaded(); });
    };
    while (!allLoaded()) {
        // The deadline is looked at only after the lists, so lists that are ready on the last pass
        // still count as read.
        if (deadline.hasExpired())
            return QStringLiteral("The snippets were not read in time");
        // Loading is reported through events, so they have to be handled here; the 20 limits one
        // pass to about 20 ms before the lists and the deadline are checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return {};
}

std::function<QString(QQuickWindow &, QQuickItem &)> SettingsEnvironment::act(
        const UiShotRequest &request)
{
    // The argument is copied, as the function runs when the request may be gone. Without an
    // AISettingsModel under the root, the loop below does nothing and the test argument has no
    // effect.
    return [test = request.text(QStringLiteral("test"))](QQuickWindow &window,
                                                         QQuickItem &root) -> QString {
        if (const QString error = readSnippets(window, root); !error.isEmpty())
            return error;
        // One limit for all models together, started after the snippets are read, so their waiting
        // time does not count against it.
        const QDeadlineTimer deadline(15000);
        for (AISettingsModel *model : root.findChildren<AISettingsModel *>()) {
            const QList<QObject *> fields = model->keyFields();
            // Refers to this model's field list, which stays unchanged during the wait. A model
            // without key fields is never busy and passes straight on.
            const auto busy = [&fields] {
                return std::any_of(fields.begin(), fields.end(), [](QObject *field) {
                    // The list is typed as QObject and the cast is unchecked, so keyFields() must
                    // hold nothing but APIKeyField objects.
                    return static_cast<APIKeyField *>(field)->isBusy();
                });
            };
            while (busy()) {
                if (deadline.hasExpired())
                    return QStringLiteral("The keyring did not answer in time");
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            // Splits at the first colon only: "ok:420" gives "ok" and "420", and "fail:HTTP 500:
            // busy" gives "fail" and "HTTP 500: busy", because the second call takes everything
            // from the first colon on.
            const QString state = test.section(QLatin1Char(':'), 0, 0);
            const QString detail = test.section(QLatin1Char(':'), 1);
            if (!QStringList{"idle", "running", "ok", "fail"}.contains(state))
                return QStringLiteral("No test state \"%1\" (idle, running, ok:<ms>, fail:<text>)")
                        .arg(test);
            // Set last, once no key field is busy any more. The number counts for "ok" alone and
            // is 0 when the detail is no number; the text counts for "fail" alone.
            model->showTest(state, state == QLatin1String("ok") ? detail.toInt() : 0,
                            state == QLatin1String("fail") ? detail : QString());
        }
        return {};
    };
}
