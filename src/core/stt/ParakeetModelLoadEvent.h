#pragma once

#include <QString>

#include <functional>
#include <optional>

// A stage of preparing the Parakeet model, with the overall fraction completed (0 to 1).
struct ParakeetModelLoadEvent
{
    enum class Stage {
        Listing, // the model files are being listed
        Downloading, // model files are downloaded: completed of total files
        Compiling, // a model is prepared for this machine: model names it
    };

    Stage stage = Stage::Listing;
    std::optional<double> fraction;
    int completed = 0;
    int total = 0;
    QString model;

    static ParakeetModelLoadEvent listing(std::optional<double> fraction)
    {
        return {Stage::Listing, fraction, 0, 0, QString()};
    }
    static ParakeetModelLoadEvent downloading(int completed, int total,
                                              std::optional<double> fraction)
    {
        return {Stage::Downloading, fraction, completed, total, QString()};
    }
    static ParakeetModelLoadEvent compiling(QString model, std::optional<double> fraction)
    {
        return {Stage::Compiling, fraction, 0, 0, std::move(model)};
    }

    bool operator==(const ParakeetModelLoadEvent &) const = default;
};

// Receives preparation events; called from the recogniser's own threads, so it must be safe to
// call from any thread. May be empty.
using ParakeetModelLoadCallback = std::function<void(const ParakeetModelLoadEvent &)>;
