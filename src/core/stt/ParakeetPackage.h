#pragma once

#include "core/stt/ParakeetProgress.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class ParakeetManager;

// The on-device Parakeet recogniser package (Parakeet TDT 0.6B v3 with an 8-bit encoder): it
// fetches its model files into its own folder, prepares and loads them, and makes recognisers.
// Every operation throws an Error when it fails.
class ParakeetPackage
{
public:
    // A loaded model set, handed to a recogniser.
    class Models
    {
    public:
        virtual ~Models() = default;
    };

    virtual ~ParakeetPackage() = default;

    // Fetches the model files that are not there yet and returns the folder that holds them.
    // Files already present are not fetched again.
    virtual QCoro::Task<QString> downloadModels(ParakeetProgressHandler onProgress) = 0;
    // Loads the models of that folder, preparing them for this machine first when that has not
    // been done yet.
    virtual QCoro::Task<std::shared_ptr<Models>> loadModels(QString folder,
                                                            ParakeetProgressHandler onProgress) = 0;
    // A recogniser with the default configuration and no models.
    virtual std::shared_ptr<ParakeetManager> createManager() = 0;
    // Whether the model files are in the package's folder. Cheap; any thread.
    virtual bool modelsExist() const = 0;
};
