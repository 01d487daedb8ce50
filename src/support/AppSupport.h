#pragma once

#include <QString>

// The application's data folder, ~/.local/share/Vexlo/ (the user's XDG data home followed by
// "Vexlo"), and the files the stores keep in it: "history.json", "dictionary.json",
// "power-mode.json", "scratchpads.json", "snippets.json", "zivoza-diag.jsonl" and the recogniser
// model folder "models".
//
// The folder follows XDG_DATA_HOME at every call rather than once per process, so tests that
// switch homes within one process get a fresh folder; in the application the home never changes.
class AppSupport
{
public:
    AppSupport() = delete;

    static QString baseDirectory();

    // The absolute path of `name` in the folder. Creates the folder, with missing parents, when it
    // does not exist; a failure to create it is ignored here and reported by the later write. The
    // folder is the user's alone (0700); the first call in a process also takes the group's and
    // others' permissions from everything in it.
    static QString fileURL(const QString &name);
};
