#pragma once

#include "core/stt/STTBackend.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A recogniser for tests of the code that chooses and drives recognisers: it answers as scripted
// and writes what it was asked to do into a journal that several instances can share
// ("parakeet transcribe", "whisperkit evict", "whisperkit prewarm").
class ScriptedSTTBackend : public STTBackend
{
public:
    using Journal = std::shared_ptr<QStringList>;

    ScriptedSTTBackend(QString name, Journal journal);

    void setTranscript(const QString &text); // what transcribe() gives (default: "<name> text")
    void setFailure(const QString &message); // transcribe() throws a TextError with it
    void setPrewarmFailure(const QString &message);
    void setPrewarmDelayMs(int milliseconds);
    void setPrewarmEvents(const QList<ParakeetModelLoadEvent> &events); // sent to the callback

    QString name() const { return m_name; }
    bool recordingExistedAtLastCall() const { return m_recordingExisted; }
    QString lastRecording() const { return m_lastRecording; }

    QCoro::Task<QString> transcribe(QString wavPath) override;
    QCoro::Task<> evict() override;
    QCoro::Task<> prewarm(ParakeetModelLoadCallback onProgress) override;

private:
    QString m_name;
    Journal m_journal;
    QString m_transcript;
    std::optional<QString> m_failure;
    std::optional<QString> m_prewarmFailure;
    int m_prewarmDelayMs = 0;
    QList<ParakeetModelLoadEvent> m_prewarmEvents;
    bool m_recordingExisted = false;
    QString m_lastRecording;
};
