#pragma once

#include <QString>

// Full-size models of the real file layouts with random weights, so that speed is measured on the
// real shapes without downloading weights: Parakeet TDT 0.6B v3 with 8-bit weights (the file the
// application converts the download into) and Whisper base with 16-bit weights. Written once into
// a folder and reused; what they recognise is noise.
//
// The weights are scaled so that the activations stay in range, and the transducer's blank is
// favoured so that Parakeet emits about as many tokens as speech does.
namespace RandomModels {

struct Made
{
    QString path;
    QString error; // empty: the file is there
    bool written = false; // false: it was there already
};

Made parakeetTdt(const QString &folder);
Made whisperBase(const QString &folder);

QString parakeetFileName(); // "parakeet-tdt-0.6b-v3-q8_0.bin"
QString whisperFileName(); // "ggml-base.bin"

} // namespace RandomModels
