#pragma once

#include <QString>

#include <optional>

// One progress report of a model download.
struct ModelDownloadProgress
{
    // Bytes received divided by the announced length; none when the server announced none.
    std::optional<double> progress;
    // Bytes received divided by 1,048,576.
    double receivedMB = 0;
    // The name of the file being downloaded.
    QString filename;

    bool operator==(const ModelDownloadProgress &other) const = default;
};
