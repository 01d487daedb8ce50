#pragma once

#include <QString>

#include <optional>

// Whether the application starts when the user logs in. The operations touch files or services
// and may take a while: call them off the main thread.
class LoginItem
{
public:
    virtual ~LoginItem() = default;

    virtual bool isRegistered() const = 0;
    // Starts or stops starting at login; the reason when that failed (nothing changed then).
    virtual std::optional<QString> setRegistered(bool registered) = 0;
};
