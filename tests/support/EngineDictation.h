#pragma once

#include "FakeProgram.h"
#include "TestWindow.h"
#include "app/EngineHarness.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A dictation through the engine as the application builds it over the standard settings: the
// session's FIFO microphone, a stand-in whisper-cli answering `transcript` (it notes how long
// the recording it was given lasts), a placeholder model file and the test window in front.
struct EngineDictation
{
    explicit EngineDictation(const QByteArray &transcript);

    // Installs the stand-in, opens the window and builds the engine; false when any fails.
    bool prepare(EngineHarness::Options options = EngineHarness::Options());

    // Records `words` spoken into the microphone and stops; gives the speech's frame count, or 0
    // when the recording did not go as planned.
    qint64 speak(const QString &words);

    // The recordings in the private temporary folder.
    static QStringList recordings();
    // The frames of a sound file.
    static qint64 sampleCount(const QString &file);

    QTemporaryDir folder;
    FakeProgram whisper{folder.path(), QStringLiteral("whisper-cli")};
    QString model = folder.filePath(QStringLiteral("ggml-base.bin"));
    TestWindow window;
    std::unique_ptr<EngineHarness> engine;
};
