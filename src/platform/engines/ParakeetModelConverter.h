#pragma once

#include "support/Result.h"

#include <QString>

#include <functional>

// Converts a Parakeet model file of whisper.cpp's format to 8-bit weights (ggml's q8_0) with
// ggml's own quantisation functions, as libparakeet expects them: every 2-D weight matrix but
// those the loader keeps in 32-bit floats, and the prediction and joint matrices only when their
// width fits q8_0's blocks.
//
// The loader reads all main weights in one type, so a model whose matrices do not all fit the
// 32-value blocks (such as a tiny test model) is written unchanged in its own precision.
//
// The result is written beside the target under a unique partial name and moved into place only
// when complete, so an interrupted conversion never leaves a file that looks finished.
class ParakeetModelConverter
{
public:
    enum class Outcome {
        quantized, // the weights are q8_0 now
        keptPrecision, // the model's weights cannot be q8_0; copied unchanged
    };

    struct Failure
    {
        bool sourceUnusable = false; // the source is no (intact) Parakeet model
        QString reason;
    };

    // Fraction of the source read, from 0 to 1; called on the converting thread.
    using Progress = std::function<void(double fraction)>;

    ParakeetModelConverter() = delete;

    // Blocking: call it on a worker thread. On failure the target is as it was.
    static Result<Outcome, Failure> convertToQ8(const QString &sourcePath,
                                                const QString &targetPath,
                                                const Progress &progress = {});
};
