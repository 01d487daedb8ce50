#pragma once

#include <QString>

#include <optional>

// The application as a user starts it, in a home of its own: how soon its first window is on
// screen, and what it holds when it sits idle.
namespace StartProbe {

struct Start
{
    QString error; // empty: it started
    std::optional<double> firstWindow; // seconds from the start to the mapped "Vexlo" window
    qint64 residentKilobytes = 0; // after it settled
    int threads = 0;
};

// `modelsFolder` empty: no model, the state of a fresh installation. Otherwise the Parakeet model
// is in place, one dictation of `speechWav` loads it (a launch finds it on disk and leaves it
// there), and the figures are taken once it is resident.
Start run(const QString &application, const QString &modelsFolder, const QString &speechWav,
          double idleSeconds);

} // namespace StartProbe
