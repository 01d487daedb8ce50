#include "platform/audio/MicrophoneAccess.h"

#include <QAudioSource>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <chrono>

namespace {

constexpr int openWaitMs = 1000;
constexpr std::chrono::milliseconds pollInterval{50};

} // namespace

PermissionStatus MicrophoneAccess::status()
{
    return QMediaDevices::audioInputs().isEmpty() ? PermissionStatus::denied
                                                  : PermissionStatus::granted;
}

QCoro::Task<bool> MicrophoneAccess::request()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        co_return false;
    QAudioSource source(device, device.preferredFormat());
    source.start();
    // The server refuses at once or soon after; a source still open after the wait was accepted.
    QElapsedTimer waited;
    waited.start();
    while (source.error() == QAudio::NoError && !waited.hasExpired(openWaitMs)
           && source.state() != QAudio::ActiveState)
        co_await QCoro::sleepFor(pollInterval);
    const bool accepted =
            source.error() == QAudio::NoError && source.state() != QAudio::StoppedState;
    source.stop();
    co_return accepted;
}
