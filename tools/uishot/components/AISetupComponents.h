#pragma once

class AISetupModel;

namespace AISetupShot {

// Runs the event loop until neither key field has a job left; false when that takes too long.
bool waitForKeyJobs(const AISetupModel &model);

} // namespace AISetupShot
