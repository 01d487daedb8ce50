#pragma once

class QThreadPool;

// The one worker thread that on-device recognition computes on. whisper.cpp's OpenMP threads
// belong to the thread that starts a computation: one long-lived caller keeps one warm team of
// them, where each thread of a shared pool would start (and, when it expires, end) a team of its
// own. Transcriptions take turns on it, as the engines' contexts allow only one at a time anyway.
namespace RecognitionThread {

QThreadPool &pool();

} // namespace RecognitionThread
