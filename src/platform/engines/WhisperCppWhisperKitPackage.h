#pragma once

#include "core/stt/WhisperCLIModelDownloadClient.h"
#include "core/stt/WhisperKitPackage.h"

#include <QString>
#include <QStringList>

#include <optional>

// The on-device Whisper package on whisper.cpp. A model name of the form "openai_whisper-<size>"
// stands for whisper.cpp's ggml file of that size ("openai_whisper-base" is "ggml-base.bin"); the
// file lives in the application's models folder, shared with the whisper.cpp model store, and is
// fetched from whisper.cpp's hub repository when it is missing. ggml files carry their own
// configuration, so nothing else is read.
class WhisperCppWhisperKitPackage : public WhisperKitPackage
{
public:
    // ~/.local/share/Vexlo/models
    static QString defaultModelsFolder();
    // The model names it knows: "openai_whisper-" and the sizes tiny, base, small, medium,
    // large-v3 and large-v3-turbo.
    static QStringList modelNames();
    // "ggml-<size>.bin" for those names; none for any other.
    static std::optional<QString> modelFileFor(const QString &modelName);

    // The download client is the whisper.cpp model store's: tests point it at a loopback server.
    explicit WhisperCppWhisperKitPackage(
            QString modelsFolder = defaultModelsFolder(),
            WhisperCLIModelDownloadClient downloadClient = WhisperCLIModelDownloadClient());

    QCoro::Task<std::shared_ptr<WhisperKit>> createKit(QString modelName) override;

private:
    QString m_modelsFolder;
    WhisperCLIModelDownloadClient m_downloadClient;
};
