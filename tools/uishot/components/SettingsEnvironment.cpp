#include "SettingsEnvironment.h"

#include "app/LoginItemSwitch.h"
#include "app/SileroModelDownload.h"
#include "core/stt/SpeechRuntime.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "core/text/SnippetEngine.h"
#include "permissions/PermissionAcquisition.h"
#include "platform/desktop/XdgAutostartEntry.h"
#include "platform/engines/WhisperCppSpeechEngines.h"
#include "support/SettingsStore.h"
#include "ui/settings/SnippetListModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJSValue>
#include <QQuickItem>
#include <QStandardPaths>

#include <algorithm>

void UiShotFilePicker::pick(const QVariantMap &, const QJSValue &done)
{
    QJSValue callback = done;
    callback.call({m_answer == QLatin1String("cancel") ? QString() : m_answer});
}

QList<UiShotArgument> SettingsEnvironment::arguments()
{
    return {{QStringLiteral("microphone"), QStringLiteral("granted"),
             QStringLiteral("the microphone's status: unknown, granted, denied, restricted")},
            {QStringLiteral("accessibility"), QStringLiteral("granted"),
             QStringLiteral("accessibility's status: unknown, granted, denied, restricted")},
            {QStringLiteral("pick"), QStringLiteral("cancel"),
             QStringLiteral("what a file chooser answers: a path, or cancel")}};
}

std::optional<QString> SettingsEnvironment::add(UiShotScene &scene, const UiShotRequest &request)
{
    const std::optional<PermissionStatus> microphone =
            fromRawValue<PermissionStatus>(request.text(QStringLiteral("microphone")));
    const std::optional<PermissionStatus> accessibility =
            fromRawValue<PermissionStatus>(request.text(QStringLiteral("accessibility")));
    if (!microphone || !accessibility)
        return QStringLiteral("No permission status \"%1\" (unknown, granted, denied, restricted)")
                .arg(!microphone ? request.text(QStringLiteral("microphone"))
                                 : request.text(QStringLiteral("accessibility")));

    PermissionSystemAdapter adapter;
    adapter.microphoneStatus = [status = *microphone] { return status; };
    adapter.requestMicrophone = []() -> QCoro::Task<bool> { co_return false; };
    adapter.accessibilityStatus = [status = *accessibility] { return status; };
    adapter.requestAccessibility = [] { return false; };
    adapter.openSettings = [](PermissionKind) {};
    scene.keep(QStringLiteral("permissions"), std::make_unique<PermissionAcquisition>(adapter));

    SettingsStore &settings = SettingsStore::standard();
    // Nothing answers there: a shot never downloads.
    auto cliStore = std::make_unique<WhisperCLIModelStore>(
            settings, WhisperCLIModelResolver(),
            WhisperCLIModelStore::clientDownload(
                    WhisperCLIModelDownloadClient(QUrl(QStringLiteral("http://127.0.0.1:9/")))));
    SpeechRuntime::Parts parts;
    parts.groqSTTReadinessStore =
            std::make_unique<GroqSTTReadinessStore>([]() -> QCoro::Task<bool> { co_return false; });
    scene.keep(QStringLiteral("speechRuntime"),
               std::make_unique<SpeechRuntime>(SpeechSettings(settings), std::move(cliStore),
                                               WhisperCppSpeechEngines::standard(),
                                               std::move(parts)));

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
    SileroModelDownload *silero =
            scene.keep(QStringLiteral("sileroModel"),
                       std::make_unique<SileroModelDownload>(
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       + QStringLiteral("/models/ggml-silero.bin"),
                               QUrl(QStringLiteral("http://127.0.0.1:9/ggml-silero.bin"))));
    // A shot shows the answer, not the look for the file.
    silero->refresh();
    const QDeadlineTimer deadline(5000);
    while (silero->status() == QLatin1String("checking") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return std::nullopt;
}

QString SettingsEnvironment::readSnippets(QQuickWindow &, QQuickItem &root)
{
    const QDeadlineTimer deadline(5000);
    const auto allLoaded = [&root] {
        const QList<SnippetListModel *> lists = root.findChildren<SnippetListModel *>();
        return std::all_of(lists.begin(), lists.end(),
                           [](const SnippetListModel *list) { return list->isLoaded(); });
    };
    while (!allLoaded()) {
        if (deadline.hasExpired())
            return QStringLiteral("The snippets were not read in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return {};
}
