#pragma once

#include "support/Result.h"

#include <QString>

#include <vector>

// Reading a recording for the speech engines.
namespace WaveSamples {

// The samples of a 16 kHz audio file as floats, its channels mixed down to one; a text saying
// why when it cannot be read or has another rate. Blocking: call it on a worker thread.
Result<std::vector<float>, QString> readMono16k(const QString &path);

} // namespace WaveSamples
