#pragma once

#include "TimedEngines.h"

#include <QString>

#include <memory>
#include <optional>

class AppEnvironment;
class TestWindow;
class XTestKeys;

// Dictations through the application as it is built (the container, its shortcut, capture,
// recognition, snippets and AT-SPI insertion) into a separate test window: the dictation
// shortcut is held and let go on the session's X server, the microphone speaks in real time.
class DictationBench
{
public:
    // Times of one dictation, in seconds.
    struct Dictation
    {
        QString error; // empty: the text arrived
        QString transcript;
        double keyDownToFirstBuffer = 0; // the first tap buffer reached the capture
        double firstSampleAfterKeyDown = 0; // when its first sample was captured
        double keyUpToText = 0;
        // The parts of keyUpToText, in order.
        double shortcutToStop = 0; // key-up until the run stops recording
        double captureStop = 0; // until recognition starts: the file closed, the recogniser asked
        double recognition = 0; // the engine's call, the file read included
        double textSteps = 0; // dictionary and snippets, until insertion starts
        double insertion = 0; // AT-SPI insertion until the test window shows the text
    };

    DictationBench();
    ~DictationBench();

    // Links the models into the application's folders and builds it. Empty: ready.
    QString start(const QString &modelsFolder, const QString &speechWav);
    // Selects the recogniser ("parakeet", "whisperkit") and waits until it is loaded.
    QString select(const QString &provider);
    Dictation dictate(double seconds);

private:
    std::shared_ptr<RecognitionClock> m_clock = std::make_shared<RecognitionClock>();
    std::unique_ptr<AppEnvironment> m_app;
    std::unique_ptr<TestWindow> m_window;
    std::unique_ptr<XTestKeys> m_keys;
    struct Microphone;
    std::unique_ptr<Microphone> m_microphone;
};
