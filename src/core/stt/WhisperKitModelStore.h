#pragma once

#include "models/ModelReadinessProviding.h"
#include "models/ModelReadinessStatus.h"
#include "models/SpeechSettings.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class STTPipeline;

// Whether the on-device Whisper model has been loaded; loads it once through the pipeline when
// on-device Whisper is the selected recogniser. It knows only what its own prewarm found: no
// files are checked and no progress is reported. Main thread only.
class WhisperKitModelStore : public ModelReadinessProviding
{
    Q_OBJECT
    Q_PROPERTY(ModelReadinessStatus status READ status NOTIFY statusChanged)

public:
    WhisperKitModelStore(std::shared_ptr<STTPipeline> sttPipeline, SpeechSettings settings,
                         QObject *parent = nullptr);
    ~WhisperKitModelStore() override;

    ModelReadinessStatus status() const { return m_status; }
    ModelReadiness modelReadiness() const override;
    bool isPrewarming() const { return m_prewarmTask; }

    // With on-device Whisper selected, loads the model unless it is ready or loading; otherwise
    // changes nothing. Returns at once.
    Q_INVOKABLE void prewarmIfNeeded();

Q_SIGNALS:
    void statusChanged();

private:
    static QCoro::Task<> runPrewarm(QPointer<WhisperKitModelStore> store,
                                    std::shared_ptr<STTPipeline> pipeline);
    static QString label(const ModelReadinessStatus &status);
    static QString detail(const ModelReadinessStatus &status);

    void setStatus(const ModelReadinessStatus &status);

    std::shared_ptr<STTPipeline> m_sttPipeline;
    SpeechSettings m_settings;
    bool m_prewarmTask = false;
    ModelReadinessStatus m_status;
};
