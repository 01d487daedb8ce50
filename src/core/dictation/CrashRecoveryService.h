#pragma once

#include "models/SpeechSettings.h"
#include "support/PrivateTemporaryFolder.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <chrono>

class STTPipeline;
class TranscriptionStore;

// Transcribes the recordings that a crash left in the private temporary folder into the history,
// so that no dictated speech is lost. A recording is removed once recognition has answered (with
// text or with nothing); one whose recognition fails stays for the next launch.
class CrashRecoveryService
{
public:
    CrashRecoveryService() = delete;

    static constexpr qint64 minimumFileSize = 8192;
    // Younger files may still be written by a dictation started at launch.
    static constexpr std::chrono::seconds minimumAge{5};

    // The paths of "vexlo-recording-*" files of at least 8192 bytes, last modified more than 5 s
    // before `now`, in ascending order of name. Only regular files of this user count; symbolic
    // links and anything else are ignored. Empty when the folder cannot be used.
    static QStringList pendingRecordingURLs(const QDateTime &now,
                                            const PrivateTemporaryFolder &folder = {});

    // Main thread; one recording at a time. Each non-blank transcript becomes a history entry
    // "[wiederhergestellt] <text>" from "Recovery".
    static QCoro::Task<> recoverPendingRecordings(STTPipeline &pipeline,
                                                  TranscriptionStore &transcriptionStore,
                                                  SpeechSettings settings,
                                                  PrivateTemporaryFolder folder = {});

    // Pieces between U+0020 spaces that are not empty; other white space does not separate.
    static qint64 wordCount(const QString &text);
};
