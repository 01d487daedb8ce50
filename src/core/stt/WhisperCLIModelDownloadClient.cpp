/*
 * Builds a model file's address from the base URL and hands the transfer to ModelDownloadClient,
 * refusing before any transfer starts when no address results.
 */
#include "core/stt/WhisperCLIModelDownloadClient.h"

#include "core/net/ModelDownloadError.h"

QUrl WhisperCLIModelDownloadClient::defaultBaseUrl()
{
    return QUrl(QStringLiteral("https://huggingface.co/ggerganov/whisper.cpp/resolve/main/"));
}

WhisperCLIModelDownloadClient::WhisperCLIModelDownloadClient(QUrl baseUrl)
    : m_baseUrl(std::move(baseUrl))
{ }

std::optional<QUrl> WhisperCLIModelDownloadClient::modelUrl(const QString &filename) const
{
    const QString scheme = m_baseUrl.scheme();
    if (filename.isEmpty() || !m_baseUrl.isValid()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    QString path = m_baseUrl.path();
    // Without the slash, a base ending in /main and the file a.bin would give /maina.bin instead
    // of /main/a.bin.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Copying the base keeps its host, port and any query; just the path is replaced.
    QUrl url = m_baseUrl;
    url.setPath(path + filename);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QCoro::Task<QString> WhisperCLIModelDownloadClient::download(
        QString filename, QString targetPath, ModelDownloadClient::ProgressCallback onProgress,
        CancellationToken cancellation) const
{
    const std::optional<QUrl> url = modelUrl(filename);
    if (!url)
        throw ModelDownloadError::invalidURL();
    co_return co_await ModelDownloadClient::download(
            *url, std::move(targetPath), std::move(onProgress), std::move(cancellation));
}
