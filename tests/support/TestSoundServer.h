#pragma once

// The session's PulseAudio, which scripts/test-session starts again whenever it ends.
namespace TestSoundServer {

bool isAvailable(); // only inside scripts/test-session

// Ends the running server at once, as a crash would. With `keepDown` it stays away until
// bringBack(); otherwise the session starts it again at once.
bool kill(bool keepDown = false);
// Lets a server held down come back, and waits until it answers.
bool bringBack(int timeoutMs = 10000);
// Whether a server answers now.
bool answers();

} // namespace TestSoundServer
