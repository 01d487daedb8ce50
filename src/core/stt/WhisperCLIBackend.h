#pragma once

#include "core/stt/STTBackend.h"
#include "models/SpeechSettings.h"

#include <QStringList>

// The recogniser that runs the whisper.cpp command-line tool on the recording, with the tool,
// model and language the settings name at the moment of each call. The transcript is the tool's
// standard output. It holds no model: evict() and prewarm() do nothing.
class WhisperCLIBackend : public STTBackend
{
public:
    static constexpr double defaultTimeoutSeconds = 30;

    explicit WhisperCLIBackend(SpeechSettings settings,
                               double timeoutSeconds = defaultTimeoutSeconds);

    QCoro::Task<QString> transcribe(QString wavPath) override;
    QCoro::Task<> evict() override;
    QCoro::Task<> prewarm(ParakeetModelLoadCallback onProgress) override;

    // The tool's arguments for one recording, in the order it is given them.
    static QStringList arguments(const QString &modelPath, const QString &language,
                                 const QString &wavPath);

private:
    SpeechSettings m_settings;
    double m_timeoutSeconds;
};
