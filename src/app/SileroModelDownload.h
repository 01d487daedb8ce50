#pragma once

#include "support/CancellationToken.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

// The Silero detector's model file as the dictation pane shows it: whether it is there, and its
// download when it is not. `status` is "checking", "missing", "downloading", "ready" or
// "failed" (with the reason in `error`); `progress` is the share received while downloading,
// undefined when the server gave no length. The file is looked for on a worker thread and
// fetched without blocking the main thread; one download at a time.
class SileroModelDownload : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QVariant progress READ progress NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    SileroModelDownload(QString modelPath, QUrl modelUrl, QObject *parent = nullptr);
    // The model the live detector loads, from its hub.
    static std::unique_ptr<SileroModelDownload> standard();
    ~SileroModelDownload() override;

    QString status() const { return m_status; }
    QVariant progress() const { return m_progress; }
    QString error() const { return m_error; }
    QString modelPath() const { return m_modelPath; }

    // Looks for the file again (not while downloading).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void download();

Q_SIGNALS:
    void changed();

private:
    void show(const QString &status, const QVariant &progress = {}, const QString &error = {});

    QString m_modelPath;
    QUrl m_modelUrl;
    QString m_status = QStringLiteral("checking");
    QVariant m_progress;
    QString m_error;
    CancellationToken m_cancellation;
};
