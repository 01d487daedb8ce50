#pragma once

#include <QString>

#include <functional>

// One progress report of the Parakeet package while it fetches or prepares its model.
struct ParakeetProgress
{
    enum class Phase {
        listing, // the model files are being listed
        downloading, // files are fetched: completedFiles of totalFiles
        compiling, // modelName is being prepared for this machine
    };

    Phase phase = Phase::listing;
    double fractionCompleted = 0; // 0 to 1
    int completedFiles = 0;
    int totalFiles = 0;
    QString modelName;

    bool operator==(const ParakeetProgress &) const = default;
};

// Receives the package's reports; called from the package's own threads. May be empty.
using ParakeetProgressHandler = std::function<void(const ParakeetProgress &)>;
