#pragma once

#include "core/stt/ParakeetManager.h"
#include "core/stt/ParakeetPackage.h"
#include "support/CoroutineWaitList.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The Parakeet package as tests need it: it counts what it is asked to do, sends scripted
// reports, can hold its downloads until the test releases them, and transcribes with a scripted
// text. It stands in for the whisper.cpp package, which the engine tests run for real.
class FakeParakeetPackage : public ParakeetPackage
{
public:
    struct Counts
    {
        int downloads = 0;
        int modelLoads = 0;
        int managers = 0;
        int managerLoads = 0;
        int transcriptions = 0;
    };

    Counts counts() const { return m_state->counts; }
    // Downloads wait until releaseDownloads().
    void holdDownloads() { m_state->holding = true; }
    void releaseDownloads();
    // Downloads throw a TextError with this text; empty: they succeed.
    void setDownloadFailure(const QString &message) { m_state->downloadFailure = message; }
    // Sent to the handler during the download and the model load.
    void setReports(const QList<ParakeetProgress> &download, const QList<ParakeetProgress> &load);
    void setTranscript(const QString &text) { m_state->transcript = text; }
    void setModelsPresent(bool present) { m_state->present = present; }
    // The hints of the transcriptions so far, in order.
    QList<std::optional<ParakeetLanguage>> languages() const { return m_state->languages; }
    // The handler of the most recent download, to send a report after the load has ended.
    ParakeetProgressHandler lastHandler() const { return m_state->lastHandler; }

    QCoro::Task<QString> downloadModels(ParakeetProgressHandler onProgress) override;
    QCoro::Task<std::shared_ptr<Models>> loadModels(QString folder,
                                                    ParakeetProgressHandler onProgress) override;
    std::shared_ptr<ParakeetManager> createManager() override;
    bool modelsExist() const override { return m_state->present; }

    struct State
    {
        Counts counts;
        bool holding = false;
        CoroutineWaitList held;
        QString downloadFailure;
        QList<ParakeetProgress> downloadReports;
        QList<ParakeetProgress> loadReports;
        QString transcript = QStringLiteral("Parakeet-Text");
        bool present = false;
        QList<std::optional<ParakeetLanguage>> languages;
        ParakeetProgressHandler lastHandler;
    };

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
