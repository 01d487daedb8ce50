#pragma once

#include "support/JSONValue.h"

#include <QDateTime>
#include <QString>

#include <chrono>

class IntelligenceSettings;
class SpeechSettings;

// A per-dictation trace of the text pipeline, switched on by the environment variable
// VEXLO_ZIVOZA_DIAG ("1", "true", "yes" or "on" in any case): the text after recognition, the
// dictionary, the clean-up and the snippets, with the recogniser and language model configured.
// Each dictation logs one line and appends one JSON line to "zivoza-diag.jsonl" in the data
// folder; nothing reads the file back. Without the variable it costs one environment lookup.
class ZivozaDiagnostics
{
public:
    ZivozaDiagnostics() = delete;

    struct Sample
    {
        QDateTime timestamp;
        QString sttProvider;
        QString sttModel;
        QString llmProvider;
        QString llmModel;
        QString language;
        QString raw;
        QString corrected;
        QString cleaned;
        QString injected;
        bool dictionaryChanged = false;
        bool cleanupChanged = false;
        bool snippetChanged = false;

        // The thirteen keys, named after the fields; the time in UTC with whole seconds.
        JSONValue toJSON() const;
    };

    static bool isEnabled();

    // Main thread, once per dictation that reached snippet expansion. Returns at once; the file
    // is written in the background, and any failure loses only that entry.
    static void record(const QString &raw, const QString &corrected, const QString &cleaned,
                       const QString &injected, const SpeechSettings &speech,
                       const IntelligenceSettings &intelligence);

    static Sample makeSample(const QString &raw, const QString &corrected, const QString &cleaned,
                             const QString &injected, const SpeechSettings &speech,
                             const IntelligenceSettings &intelligence);

    // Waits at most `timeout` for the entries recorded so far to reach the file (at quit, tests).
    static bool drain(std::chrono::milliseconds timeout);
};
