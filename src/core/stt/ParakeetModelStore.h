#pragma once

#include "core/stt/ParakeetModelLoadEvent.h"
#include "models/ModelReadinessProviding.h"
#include "models/ModelReadinessStatus.h"
#include "models/SpeechSettings.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class STTPipeline;

// Whether the Parakeet model is on disk and loaded; warms it up (download, preparation, load)
// through the pipeline when Parakeet is the selected recogniser, and reports the state with
// localised texts and progress. Main thread only.
//
// Progress events are tagged with the prewarm that asked for them: one that arrives after its
// prewarm ended (they come from the recogniser's threads and are queued) changes nothing.
class ParakeetModelStore : public ModelReadinessProviding
{
    Q_OBJECT
    Q_PROPERTY(ModelReadinessStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(ModelReadiness readiness READ readiness NOTIFY modelReadinessChanged)

public:
    // Whether the model files are on disk.
    using ModelCheck = std::function<bool()>;

    // Runs the cache check at once: a new store is ready or notDownloaded.
    ParakeetModelStore(std::shared_ptr<STTPipeline> sttPipeline, SpeechSettings settings,
                       ModelCheck isModelCached, QObject *parent = nullptr);
    ~ParakeetModelStore() override;

    ModelReadinessStatus status() const { return m_status; }
    ModelReadiness readiness() const;
    ModelReadiness modelReadiness() const override { return readiness(); }
    bool isPrewarming() const { return m_prewarmTask.has_value(); }

    // With Parakeet selected (or an unknown choice), starts preparing the model unless it is
    // ready or already being prepared; with another recogniser only refreshes ready or
    // notDownloaded from the cache check. Returns at once.
    Q_INVOKABLE void prewarmIfNeeded();
    // Sets ready or notDownloaded from the cache check, unless a prewarm is running (its status
    // shows the progress). Loads nothing.
    void refreshFromCache();

Q_SIGNALS:
    void statusChanged();

private:
    static QCoro::Task<> runPrewarm(QPointer<ParakeetModelStore> store,
                                    std::shared_ptr<STTPipeline> pipeline, quint64 prewarm);
    static QString label(const ModelReadinessStatus &status);
    static QString detail(const ModelReadinessStatus &status);

    void apply(const ParakeetModelLoadEvent &event, quint64 prewarm);
    void finishPrewarm(ModelReadinessStatus status);
    void setStatus(const ModelReadinessStatus &status);

    std::shared_ptr<STTPipeline> m_sttPipeline;
    SpeechSettings m_settings;
    ModelCheck m_isModelCached;
    std::optional<quint64> m_prewarmTask; // the running prewarm's number
    quint64 m_prewarms = 0;
    ModelReadinessStatus m_status;
};
