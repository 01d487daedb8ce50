/*
 * Hands the command line to the smoke checks in two stages: audio before launch, then hotkey,
 * speech and LLM after it, in that order.
 */
#include "app/SelfTests.h"

#include "app/AudioRuntimeSmoke.h"
#include "app/HotkeyRenderSmoke.h"
#include "app/LLMRuntimeSmoke.h"
#include "app/SpeechRuntimeSmoke.h"

void SelfTests::runBeforeLaunch(const QStringList &arguments)
{
    AudioRuntimeSmoke::runIfRequested(arguments);
}

void SelfTests::runAfterLaunch(const QStringList &arguments, const GlobalShortcuts *shortcuts)
{
    HotkeyRenderSmoke::runIfRequested(arguments, shortcuts);
    SpeechRuntimeSmoke::runIfRequested(arguments);
    LLMRuntimeSmoke::runIfRequested(arguments);
}
