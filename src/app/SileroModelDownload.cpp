/*
 * Tracks whether a model file is on disk and fetches it on request, giving QML one status to bind
 * to. Both the look and the fetch run as main-thread coroutines and reach the object through a
 * QPointer, since it may be gone when they resume. Results go through show(), the one place that
 * changes the state and emits the signal.
 */
#include "app/SileroModelDownload.h"

#include "core/net/ModelDownloadClient.h"
#include "hotkey/MainThreadTask.h"
#include "platform/engines/WhisperSileroVadPackage.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>

SileroModelDownload::SileroModelDownload(QString modelPath, QUrl modelUrl, QObject *parent)
    : QObject(parent), m_modelPath(std::move(modelPath)), m_modelUrl(std::move(modelUrl))
{ }

std::unique_ptr<SileroModelDownload> SileroModelDownload::standard()
{
    return std::make_unique<SileroModelDownload>(WhisperSileroVadPackage().modelPath(),
                                                 WhisperSileroVadPackage::modelUrl());
}

SileroModelDownload::~SileroModelDownload()
{
    m_cancellation.cancel();
}

void SileroModelDownload::refresh()
{
    if (m_status == QLatin1String("downloading"))
        return;
    // The status is tested again after the wait, because download() may have started meanwhile and
    // its "downloading" must not be overwritten.
    MainThreadTask::start([self = QPointer(this), path = m_modelPath]() -> QCoro::Task<> {
        QFuture<bool> looking = QtConcurrent::run([path] { return QFileInfo(path).isFile(); });
        const bool present = co_await looking;
        if (self && self->m_status != QLatin1String("downloading"))
            self->show(present ? QStringLiteral("ready") : QStringLiteral("missing"));
    });
}

void SileroModelDownload::download()
{
    if (m_status == QLatin1String("downloading") || m_status == QLatin1String("ready"))
        return;
    // Set before the task starts, so a second call is turned away at once; "checking", "missing"
    // and "failed" all let a download begin.
    show(QStringLiteral("downloading"));
    MainThreadTask::start([self = QPointer(this), url = m_modelUrl, path = m_modelPath,
                           cancellation = m_cancellation]() -> QCoro::Task<> {
        const auto report = [self](const ModelDownloadProgress &progress) {
            if (self)
                self->show(QStringLiteral("downloading"),
                           progress.progress ? QVariant(*progress.progress) : QVariant());
        };
        try {
            QCoro::Task<QString> fetching =
                    ModelDownloadClient::download(url, path, report, cancellation);
            co_await std::move(fetching);
            if (self)
                self->show(QStringLiteral("ready"));
        } catch (const CancellationError &) {
        } catch (const Error &error) {
            if (self)
                self->show(QStringLiteral("failed"), {}, error.userText());
        }
    });
}

// Omitted arguments clear the old progress and error, so "ready" after "failed" drops the reason.
// All three fields are set before the signal, so observers read a matching set.
void SileroModelDownload::show(const QString &status, const QVariant &progress, const QString &error)
{
    if (status == m_status && progress == m_progress && error == m_error)
        return;
    m_status = status;
    m_progress = progress;
    m_error = error;
    Q_EMIT changed();
}
