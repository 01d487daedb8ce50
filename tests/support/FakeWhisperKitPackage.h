#pragma once

#include "core/stt/WhisperKit.h"
#include "core/stt/WhisperKitPackage.h"
#include "support/CoroutineWaitList.h"

#include <QStringList>

#include <memory>

// The on-device Whisper package as tests need it: it records the models it was asked to create,
// can hold creation until the test releases it, and gives scripted results.
class FakeWhisperKitPackage : public WhisperKitPackage
{
public:
    // The model names of every creation so far, in order.
    QStringList createdModels() const { return m_state->created; }
    void holdCreation() { m_state->holding = true; }
    void releaseCreation();
    // What every kit's transcription gives.
    void setResults(const QStringList &results) { m_state->results = results; }
    // Creation throws a TextError with this text; empty: it succeeds.
    void setCreationFailure(const QString &message) { m_state->failure = message; }

    QCoro::Task<std::shared_ptr<WhisperKit>> createKit(QString modelName) override;

    struct State
    {
        QStringList created;
        bool holding = false;
        CoroutineWaitList held;
        QStringList results = {QStringLiteral("Whisper-Text")};
        QString failure;
    };

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
