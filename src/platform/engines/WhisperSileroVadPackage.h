#pragma once

#include "core/audio/SileroVadPackage.h"

#include <QString>
#include <QUrl>

// The Silero voice-activity package on Linux: whisper.cpp's Silero model
// "ggml-silero-v6.2.0.bin" in the models folder, downloaded from the model hub when it is
// missing, loaded on a worker thread.
class WhisperSileroVadPackage : public SileroVadPackage
{
public:
    static QString modelFileName();
    // The hub folder the model file is fetched from; tests give a loopback server instead.
    static QUrl defaultBaseUrl();
    static QString defaultModelsFolder();
    // The model file's address in that hub folder.
    static QUrl modelUrl(const QUrl &baseUrl = defaultBaseUrl());

    explicit WhisperSileroVadPackage(QString modelsFolder = defaultModelsFolder(),
                                     QUrl baseUrl = defaultBaseUrl());

    QString modelPath() const;
    QCoro::Task<std::unique_ptr<SileroVadManager>> createManager() override;

private:
    QString m_modelsFolder;
    QUrl m_baseUrl;
};
