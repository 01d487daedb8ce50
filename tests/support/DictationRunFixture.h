#pragma once

#include "ScriptedDictationPipeline.h"
#include "TempHome.h"
#include "core/desktop/MediaPlayerHost.h"
#include "core/desktop/MediaRemoteController.h"
#include "core/dictation/DictationRun.h"
#include "core/net/InboxClient.h"
#include "core/text/DictionaryStore.h"
#include "core/text/SnippetEngine.h"
#include "core/translation/Translating.h"
#include "permissions/ActiveApplicationReading.h"
#include "permissions/PermissionAcquisition.h"
#include "storage/PowerModeStore.h"
#include "storage/ScratchpadStore.h"
#include "storage/TranscriptionStore.h"
#include "support/SettingsStore.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

// One dictation run in a fresh home with its real stores, snippet engine, inbox client, media
// controller and permission model, and fakes where the run meets the desktop: a scripted
// pipeline, the frontmost application, the media players, the microphone permission, the
// recogniser's readiness, the translation service and the clipboard.
class DictationRunFixture
{
public:
    class ActiveApp : public ActiveApplicationReading
    {
    public:
        ActiveApplicationSnapshot snapshot{QStringLiteral("org.example.Editor"),
                                           QStringLiteral("Editor"), 4242};
        ActiveApplicationSnapshot current() const override { return snapshot; }
        // An application the sensitive-application guard refuses.
        void bringPasswordManagerToFront();
    };

    class MediaPlayers : public MediaPlayerHost
    {
    public:
        QSet<MediaPlayer> playing;
        QStringList journal; // "pause Spotify", "play Spotify"
        bool isPlaying(MediaPlayer player) override { return playing.contains(player); }
        void pause(MediaPlayer player) override;
        void play(MediaPlayer player) override;
    };

    class Translator : public Translating
    {
    public:
        QString translation = QStringLiteral("Hello world");
        std::exception_ptr failure;
        QStringList calls; // "text|language"
        QCoro::Task<QString> translate(QString text, QString targetLanguage) override;
    };

    struct Microphone
    {
        PermissionStatus status = PermissionStatus::granted;
        bool requestAnswer = true;
        int requestDelayMs = 0;
        int requests = 0;
        QList<PermissionKind> openedSettings;
    };

    struct Readiness
    {
        std::optional<QString> notReadyMessage;
        bool readyAfterPrepare = false; // preparing finds the recogniser usable after all
        int prepareCalls = 0;
        int questions = 0;
    };

    DictationRunFixture();
    ~DictationRunFixture();

    DictationRun &run() { return *m_run; }
    void set(const QString &key, const QVariant &value) { settings.setValue(key, value); }
    // Starts a dictation and checks that it started; the run is then active.
    bool startDictation(std::optional<DictationStyle> styleOverride = std::nullopt);
    // The delivered text, or the failure's message prefixed with "failed: ".
    static QString describe(const DictationRun::FinishOutcome &outcome);

    TempHome home;
    SettingsStore settings;
    DictationSettings dictationSettings{settings};
    ScriptedDictationPipeline pipeline;
    SnippetEngine snippetEngine;
    TranscriptionStore transcriptionStore;
    DictionaryStore dictionaryStore{dictationSettings};
    PowerModeStore powerModeStore;
    ScratchpadStore scratchpadStore{settings};
    InboxClient inboxClient;
    MediaPlayers mediaPlayers;
    MediaRemoteController mediaRemote;
    Translator translator;
    Microphone microphone;
    Readiness readiness;
    PermissionAcquisition permissions;
    ActiveApp activeApp;
    QStringList pasteboard; // every concealed clipboard write

private:
    std::unique_ptr<DictationRun> m_run;
};
