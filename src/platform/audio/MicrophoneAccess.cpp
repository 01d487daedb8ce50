#include "platform/audio/MicrophoneAccess.h"

#include "platform/audio/AudioInputEngine.h"
#include "platform/audio/SoundServer.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

// The answer of the last connected server; while none is reachable the recording's own start
// says why it fails, so the permission is not held against the user.
std::atomic<PermissionStatus> lastAnswer = PermissionStatus::granted;

} // namespace

PermissionStatus MicrophoneAccess::status()
{
    SoundServer &server = SoundServer::shared();
    if (server.isConnected())
        lastAnswer =
                server.sources().isEmpty() ? PermissionStatus::denied : PermissionStatus::granted;
    return lastAnswer;
}

QCoro::Task<bool> MicrophoneAccess::request()
{
    // Opening a stream waits for the server's answer: off the main thread.
    QFuture<bool> opened = QtConcurrent::run([] {
        AudioInputEngine engine;
        if (!engine.inputDevice())
            return false;
        engine.installTap(1024, [](const InputTapBuffer &) {});
        const bool accepted = bool(engine.start());
        engine.stop();
        return accepted;
    });
    co_return co_await opened;
}
