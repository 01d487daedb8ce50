#pragma once

#include "core/dictation/DictationRun.h"
#include "models/DictationStyle.h"
#include "models/RecordingState.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class RecordingController;

// What a view of the dictation reads and asks for: the state, the context of the run in
// progress, and the controller's start, stop and toggle. Closures, so a view can be shown over
// the application's controller or over a dictation standing in one state (snapshots, probes,
// tests); a click that outlives its view keeps them alive, not the view. Main thread.
struct RecordingOperations
{
    std::function<RecordingState()> state;
    std::function<QCoro::Task<>(std::optional<DictationStyle>)> start;
    std::function<QCoro::Task<>()> stop;
    // Views that only start and stop may leave these out.
    std::function<QCoro::Task<>(std::optional<DictationStyle>)> toggle = {};
    std::function<DictationRun::Context()> context = {};

    // Over the controller and its run, held weakly: once the controller is gone the state is
    // idle, the context empty and the operations do nothing.
    static RecordingOperations following(RecordingController &controller);
};

// A dictation that stands in whatever state it is given and changes nothing: starts, stops and
// toggles are only reported to `onCall` ("start", "stop", "toggle", with " humanized" etc. for
// a style). Assign state and context freely; the operations read them when they run.
struct StandInRecording
{
    RecordingState state;
    DictationRun::Context context;
    std::function<void(const QString &call)> onCall;

    static RecordingOperations operations(std::shared_ptr<StandInRecording> recording);
};
