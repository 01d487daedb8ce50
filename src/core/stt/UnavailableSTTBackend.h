#pragma once

#include "core/stt/STTBackend.h"

// Stands in for an on-device recogniser that this build does not have yet: every transcription and
// every prewarm fails with a clear error naming it, so the pipeline falls back as it does for any
// failing recogniser. It never produces text.
class UnavailableSTTBackend : public STTBackend
{
public:
    explicit UnavailableSTTBackend(QString recogniserName);

    QCoro::Task<QString> transcribe(QString wavPath) override;
    QCoro::Task<> evict() override;
    QCoro::Task<> prewarm(ParakeetModelLoadCallback onProgress) override;

private:
    QString m_recogniserName;
};
