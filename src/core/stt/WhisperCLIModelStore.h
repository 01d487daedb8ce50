#pragma once

#include "core/net/ModelDownloadClient.h"
#include "models/ModelReadinessProviding.h"
#include "support/CancellationToken.h"
#include "support/WhisperCLIModelResolver.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class Error;
class SettingsStore;
class WhisperCLIModelDownloadClient;

// Keeps "model_path" pointing at a usable ggml model for the whisper.cpp recogniser: picks one of
// four model sizes or any file, downloads a missing model into the application's models folder
// with visible progress, and reports the state as a readiness. Main thread only.
//
// One download runs at a time: a new startDownload(), selectModel() or setModelPath() abandons the
// running one, and the reports, completion or failure of an abandoned download change nothing.
class WhisperCLIModelStore : public ModelReadinessProviding
{
    Q_OBJECT
    // Assigning it selects that model (selectModel()).
    Q_PROPERTY(QString selectedModelFile READ selectedModelFile WRITE selectModel NOTIFY
                       selectedModelFileChanged)
    // Maps with "filename" and "descriptionKey", in picker order.
    Q_PROPERTY(QVariantList availableModels READ availableModelsForQml CONSTANT)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY downloadChanged)

public:
    class DownloadState
    {
    public:
        enum class Kind { idle, downloading, failed };

        DownloadState() = default;
        static DownloadState idle() { return DownloadState(); }
        // progress: 0 to 1, none when the size is unknown; receivedMB in units of 1,048,576 bytes.
        static DownloadState downloading(std::optional<double> progress, double receivedMB,
                                         const QString &filename);
        static DownloadState failed(const QString &text);

        Kind kind() const { return m_kind; }
        std::optional<double> progress() const { return m_progress; }
        double receivedMB() const { return m_receivedMB; }
        QString filename() const { return m_filename; }
        QString failureText() const { return m_failureText; }

        bool operator==(const DownloadState &other) const = default;

    private:
        Kind m_kind = Kind::idle;
        std::optional<double> m_progress;
        double m_receivedMB = 0;
        QString m_filename;
        QString m_failureText;
    };

    struct ModelOption
    {
        QString filename;
        QString descriptionKey; // localisation key of its description
        bool operator==(const ModelOption &other) const = default;
    };

    // Performs one download of `filename` to `targetPath` and returns the final path.
    using DownloadModel = std::function<QCoro::Task<QString>(
            QString filename, QString targetPath, ModelDownloadClient::ProgressCallback onProgress,
            CancellationToken cancellation)>;

    // tiny, base, small, medium.
    static QList<ModelOption> availableModels();
    static QString defaultModelFile(); // "ggml-base.bin"
    // The download client's download.
    static DownloadModel clientDownload(const WhisperCLIModelDownloadClient &client);

    WhisperCLIModelStore(SettingsStore &defaults, WhisperCLIModelResolver resolver,
                         DownloadModel downloadModel, QObject *parent = nullptr);
    ~WhisperCLIModelStore() override;

    QString selectedModelFile() const { return m_selectedModelFile; }
    DownloadState download() const { return m_download; }
    bool isDownloading() const { return m_download.kind() == DownloadState::Kind::downloading; }
    const WhisperCLIModelResolver &resolver() const { return m_resolver; }

    ModelReadiness modelReadiness() const override;

    // Makes "model_path" name an existing file if one can be found (else the empty text) and
    // aligns the selected model with it.
    Q_INVOKABLE void prepare();
    // The user picked one of availableModels(): "model_path" becomes its existing copy or the
    // path a download would give it.
    Q_INVOKABLE void selectModel(const QString &filename);
    // The user chose a model file by path; it is stored unchanged.
    Q_INVOKABLE void setModelPath(const QString &path);
    // Downloads the file into the application's models folder.
    Q_INVOKABLE void startDownload(const QString &filename);

Q_SIGNALS:
    void selectedModelFileChanged();
    void downloadChanged();

private:
    static QCoro::Task<> runDownload(QPointer<WhisperCLIModelStore> store,
                                     DownloadModel downloadModel, QString filename,
                                     QString targetPath, QUuid session,
                                     CancellationToken cancellation);

    QString modelPath() const;
    void writeModelPath(const QString &path);
    QString currentModelFilename() const;
    void setSelectedModelFile(const QString &filename);
    void setDownload(const DownloadState &state);
    void abandonDownload();
    bool isCurrentSession(const QUuid &session) const;

    void showDownloadProgress(const ModelDownloadProgress &progress, const QUuid &session);
    void completeDownload(const QString &path, const QUuid &session);
    void completeCancelledDownload(const QUuid &session);
    void failDownload(const Error &error, const QUuid &session);

    QVariantList availableModelsForQml() const;

    SettingsStore &m_defaults;
    WhisperCLIModelResolver m_resolver;
    DownloadModel m_downloadModel;
    std::optional<CancellationToken> m_downloadTask;
    std::optional<QUuid> m_downloadSessionID;
    QString m_selectedModelFile;
    DownloadState m_download;
};
