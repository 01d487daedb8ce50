#pragma once

#include <QString>

#include <optional>

// The frontmost application at the moment it was read.
struct ActiveApplicationSnapshot
{
    // The application's identifier: its desktop-entry id where one is known, else its X11 window
    // class. None when nothing is in front or the window names no application.
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    qint32 processIdentifier = -1; // -1 when nothing is in front
    quint32 windowIdentifier = 0; // the window in front; 0 when none
};

// Asks which application is in front. Callable from any thread; never caches.
class ActiveApplicationReading
{
public:
    virtual ~ActiveApplicationReading() = default;
    virtual ActiveApplicationSnapshot current() const = 0;
};
