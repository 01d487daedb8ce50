#pragma once

#include "core/stt/ParakeetPackage.h"

#include <QString>
#include <QUrl>

// The Parakeet package on whisper.cpp: Parakeet TDT 0.6B v3 in ggml's format. Its one model file
// is fetched from the model hub into the package's folder, converted once to 8-bit weights beside
// it ("compiling"), and the converted file is what libparakeet loads.
class WhisperCppParakeetPackage : public ParakeetPackage
{
public:
    static QString sourceFileName(); // "parakeet-tdt-0.6b-v3-f16.bin"
    static QString convertedFileName(); // "parakeet-tdt-0.6b-v3-q8_0.bin"
    // The hub folder the model file is fetched from; tests give a loopback server instead.
    static QUrl defaultBaseUrl();
    // ~/.local/share/Vexlo/models/parakeet
    static QString defaultModelsFolder();

    explicit WhisperCppParakeetPackage(QString modelsFolder = defaultModelsFolder(),
                                       QUrl baseUrl = defaultBaseUrl());

    QString modelsFolder() const { return m_modelsFolder; }

    // Reports listing, then downloading(0 of 1, the byte fraction) while the file arrives; nothing
    // when the model is present already.
    QCoro::Task<QString> downloadModels(ParakeetProgressHandler onProgress) override;
    // Reports compiling(the converted model's name, fraction read) while it converts.
    QCoro::Task<std::shared_ptr<Models>> loadModels(QString folder,
                                                    ParakeetProgressHandler onProgress) override;
    std::shared_ptr<ParakeetManager> createManager() override;
    // The downloaded or the converted model file is in the folder.
    bool modelsExist() const override;

private:
    QString m_modelsFolder;
    QUrl m_baseUrl;
};
