/*
 * Hands the arguments to each self-test in turn. After launch the shortcut test goes first: when
 * requested it ends the process before the other two can start their tasks.
 */
#include "app/selftest/SelfTests.h"

#include "app/selftest/AudioRuntimeSmoke.h"
#include "app/selftest/HotkeyRenderSmoke.h"
#include "app/selftest/LLMRuntimeSmoke.h"
#include "app/selftest/SpeechRuntimeSmoke.h"

void SelfTests::runBeforeLaunch(const QStringList &arguments)
{
    AudioRuntimeSmoke::runIfRequested(arguments);
}

void SelfTests::runAfterLaunch(const QStringList &arguments, GlobalShortcuts *shortcuts)
{
    HotkeyRenderSmoke::runIfRequested(arguments, shortcuts);
    SpeechRuntimeSmoke::runIfRequested(arguments);
    LLMRuntimeSmoke::runIfRequested(arguments);
}
