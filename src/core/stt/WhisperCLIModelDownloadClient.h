#pragma once

#include "core/net/ModelDownloadClient.h"

#include <QString>
#include <QUrl>

#include <optional>

// Downloads ggml model files of the whisper.cpp recogniser from the model hub's whisper.cpp
// repository ("…/resolve/main/" followed by the file name). Tests point it at a server of their
// own through the base URL.
class WhisperCLIModelDownloadClient
{
public:
    // The repository whisper.cpp's own model script downloads from.
    static QUrl defaultBaseUrl();

    explicit WhisperCLIModelDownloadClient(QUrl baseUrl = defaultBaseUrl());

    QUrl baseUrl() const { return m_baseUrl; }

    // The file's address below the base; none when the name is empty or no valid http(s) address
    // results.
    std::optional<QUrl> modelUrl(const QString &filename) const;

    // Throws ModelDownloadError::invalidURL when modelUrl() gives none; otherwise as
    // ModelDownloadClient::download.
    QCoro::Task<QString> download(QString filename, QString targetPath,
                                  ModelDownloadClient::ProgressCallback onProgress,
                                  CancellationToken cancellation) const;

private:
    QUrl m_baseUrl;
};
