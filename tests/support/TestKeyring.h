#pragma once

// The session's login collection of the Secret Service (gnome-keyring, unlocked by
// scripts/test-session with its test password).
namespace TestKeyring {

bool lockLogin();
bool unlockLogin();
bool isLoginLocked();

// Locks the collection while it exists, and unlocks it again however the test ends.
class LockedLogin
{
public:
    LockedLogin() : m_locked(lockLogin()) { }
    ~LockedLogin() { unlockLogin(); }
    LockedLogin(const LockedLogin &) = delete;
    LockedLogin &operator=(const LockedLogin &) = delete;
    bool isLocked() const { return m_locked; }

private:
    bool m_locked;
};

} // namespace TestKeyring
