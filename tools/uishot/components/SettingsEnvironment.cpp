#include "SettingsEnvironment.h"

#include "app/LoginItemSwitch.h"
#include "core/stt/SpeechRuntime.h"
#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "permissions/PermissionAcquisition.h"
#include "platform/desktop/XdgAutostartEntry.h"
#include "platform/engines/WhisperCppSpeechEngines.h"
#include "support/SettingsStore.h"

#include <QCoreApplication>
#include <QJSValue>
#include <QStandardPaths>

namespace {

template<typename Object>
void keep(UiShotScene &scene, const QString &name, std::unique_ptr<Object> object)
{
    scene.properties.insert(name, QVariant::fromValue<QObject *>(object.get()));
    scene.objects.push_back(std::move(object));
}

} // namespace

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
    keep(scene, QStringLiteral("permissions"), std::make_unique<PermissionAcquisition>(adapter));

    SettingsStore &settings = SettingsStore::standard();
    // Nothing answers there: a shot never downloads.
    auto cliStore = std::make_unique<WhisperCLIModelStore>(
            settings, WhisperCLIModelResolver(),
            WhisperCLIModelStore::clientDownload(
                    WhisperCLIModelDownloadClient(QUrl(QStringLiteral("http://127.0.0.1:9/")))));
    SpeechRuntime::Parts parts;
    parts.groqSTTReadinessStore =
            std::make_unique<GroqSTTReadinessStore>([]() -> QCoro::Task<bool> { co_return false; });
    keep(scene, QStringLiteral("speechRuntime"),
         std::make_unique<SpeechRuntime>(SpeechSettings(settings), std::move(cliStore),
                                         WhisperCppSpeechEngines::standard(), std::move(parts)));

    keep(scene, QStringLiteral("loginItem"),
         std::make_unique<LoginItemSwitch>(
                 std::make_shared<XdgAutostartEntry>(
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                 + QStringLiteral("/autostart"),
                         QCoreApplication::applicationFilePath()),
                 settings));
    keep(scene, QStringLiteral("filePicker"),
         std::make_unique<UiShotFilePicker>(request.text(QStringLiteral("pick"))));
    return std::nullopt;
}
