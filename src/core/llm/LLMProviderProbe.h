#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class LLMPostProcessing;
class QNetworkAccessManager;
class SettingsStore;

// Tells whether the language-model setup works and how fast it answers: one sample goes the road
// a dictation's clean-up would take with the current settings (the voice agent's road when the
// sample begins with a wake word), and the time until the answer, or the failure text, comes
// back. The answer itself is discarded; no setting is changed, clean-up off or on.
class LLMProviderProbe
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Outcome
    {
        enum class Kind { success, failure };

        Kind kind = Kind::success;
        qint64 milliseconds = 0; // whole milliseconds until the answer, for a success
        QString failureText; // the error's user text, for a failure

        static Outcome success(qint64 milliseconds) { return {Kind::success, milliseconds, {}}; }
        static Outcome failure(QString text) { return {Kind::failure, 0, std::move(text)}; }
        bool operator==(const Outcome &other) const = default;
    };

    // The sample the settings page and the onboarding send.
    static QString defaultSampleText(); // "ähm also das ist ein kurzer test"

    // postProcessor: not owned; the callers make one of their own, so a probe never waits
    // behind a dictation.
    LLMProviderProbe(LLMPostProcessing &postProcessor, QString sampleText = defaultSampleText(),
                     Clock clock = &std::chrono::steady_clock::now);

    // Never throws.
    QCoro::Task<Outcome> run();

    // The probe as the settings and the onboarding run it: the default sample through a
    // post-processor of its own over these settings, so it never waits behind a dictation. Both
    // must outlive the run.
    static QCoro::Task<Outcome> runWithOwnPostProcessor(QNetworkAccessManager *network,
                                                        SettingsStore *settings);

private:
    QCoro::Task<> send(QString text);

    LLMPostProcessing *m_postProcessor;
    QString m_sampleText;
    Clock m_clock;
};
