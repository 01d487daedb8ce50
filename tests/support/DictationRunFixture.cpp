/*
 * Assembles a DictationRun from real stores and fakes and lets a test steer and inspect it. The
 * fakes look up their answers in the fixture's public fields when they are called, so a change
 * made between two calls shows in the next one. Calls leave their traces in counters, journals and
 * the pasteboard list.
 */
#include "DictationRunFixture.h"

#include "AwaitTask.h"
#include "support/RawValue.h"

#include <QDir>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

// The request is counted before the wait and the answer is read after it, so a test can see a
// pending request and still change its answer. The microphone is held by reference and must
// outlive the task.
QCoro::Task<bool> requestMicrophone(DictationRunFixture::Microphone &microphone)
{
    ++microphone.requests;
    if (microphone.requestDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(microphone.requestDelayMs));
    co_return microphone.requestAnswer;
}

PermissionSystemAdapter scriptedPermissions(DictationRunFixture::Microphone &microphone)
{
    PermissionSystemAdapter adapter;
    adapter.microphoneStatus = [&microphone] { return microphone.status; };
    adapter.requestMicrophone = [&microphone] { return requestMicrophone(microphone); };
    adapter.accessibilityStatus = [] { return PermissionStatus::granted; };
    adapter.requestAccessibility = [] { return true; };
    adapter.openSettings = [&microphone](PermissionKind kind) {
        microphone.openedSettings.append(kind);
    };
    return adapter;
}

} // namespace

void DictationRunFixture::ActiveApp::bringPasswordManagerToFront()
{
    snapshot = {QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("KeePassXC"), 777};
}

void DictationRunFixture::MediaPlayers::pause(MediaPlayer player)
{
    journal.append(QStringLiteral("pause ") + rawValue(player));
    playing.remove(player);
}

void DictationRunFixture::MediaPlayers::play(MediaPlayer player)
{
    journal.append(QStringLiteral("play ") + rawValue(player));
    playing.insert(player);
}

// The call is recorded before a set failure is thrown, so failed attempts appear in the list too.
// The exception travels through the task to whoever awaits it.
QCoro::Task<QString> DictationRunFixture::Translator::translate(QString text, QString targetLanguage)
{
    calls.append(text + QLatin1Char('|') + targetLanguage);
    if (failure)
        std::rethrow_exception(failure);
    co_return translation;
}

// The initialisers lean on the order of the members: home comes before settings, and mediaPlayers
// and microphone before the objects that refer to them.
DictationRunFixture::DictationRunFixture()
    : settings(QDir(home.configHome()).filePath(QStringLiteral("Vexlo/Vexlo.json"))),
      mediaRemote(mediaPlayers,
                  [this] { return settings.boolean(QStringLiteral("media_remote_enabled")); }),
      permissions(scriptedPermissions(microphone))
{
    SpeechReadinessProbe probe{[this] {
                                   ++readiness.questions;
                                   return readiness.notReadyMessage;
                               },
                               [this]() -> QCoro::Task<> {
                                   ++readiness.prepareCalls;
                                   // Without readyAfterPrepare the message stays, so the
                                   // recogniser is still reported as not ready after preparing.
                                   if (readiness.readyAfterPrepare)
                                       readiness.notReadyMessage.reset();
                                   co_return;
                               }};
    m_run = std::make_unique<DictationRun>(
            dictationSettings, SpeechSettings(settings), IntelligenceSettings(settings),
            IntegrationSettings(settings), pipeline, snippetEngine, transcriptionStore,
            dictionaryStore, powerModeStore, &scratchpadStore, inboxClient, &mediaRemote,
            &translator, probe, permissions, DictationRun::BlockedAppNameProvider(), activeApp,
            [this](const QString &text) { pasteboard.append(text); });
}

DictationRunFixture::~DictationRunFixture()
{
    // Runs before any member is destroyed, so late inbox and history work still finds its stores
    // and the home folder in place.
    inboxClient.drain(std::chrono::seconds(5));
    transcriptionStore.drainWrites(std::chrono::seconds(5));
}

bool DictationRunFixture::startDictation(std::optional<DictationStyle> styleOverride)
{
    const auto outcome = awaitTask(run().start(DictationRun::Kind::dictation(styleOverride)));
    // False covers both a task that gave no value and a run that declined to start.
    return outcome.value && outcome.value->isStarted();
}

QString DictationRunFixture::describe(const DictationRun::FinishOutcome &outcome)
{
    if (outcome.isDelivered())
        return outcome.deliveredText();
    return QStringLiteral("failed: ") + outcome.failure().message;
}
