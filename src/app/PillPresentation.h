#pragma once

#include "core/dictation/DictationRun.h"
#include "models/RecordingState.h"
#include "platform/audio/AudioInputDeviceProvider.h"

#include <QList>
#include <QLocale>
#include <QString>

class LanguageNames;

// What the recording pill shows for a state and the context of the run in progress, as pure
// functions. Colours are named by their theme token ("brandPrimary", "commandViolet"), or
// "white" and "transparent", for the view to look up.
namespace PillPresentation {

// The selection as the command view previews it: trimmed; with more than `words` words (split
// at spaces only) the first ones single-spaced and "..."; otherwise the trimmed text as it is.
QString truncated(const QString &text, int words);

// The name of the device whose id is the trimmed uid exactly (case counts), else the text that
// names the system's default input. Main thread (the text is in the interface language).
QString deviceName(const QString &uid, const QList<AudioInputDevice> &devices);

// The symbol, label and tint of the processing row: a command run transforms, a run with a
// translate target (an empty one too) translates, any other improves. The target's language
// is named in `systemLocale`, the label formatted in the interface language. Main thread.
struct Processing
{
    QString symbol;
    QString label;
    QString tint;
    friend bool operator==(const Processing &, const Processing &) = default;
};
Processing processing(const DictationRun::Context &context, const QLocale &systemLocale,
                      const LanguageNames &names);
QString processingTint(const DictationRun::Context &context);

// The glow behind the main pill: none while idle.
struct Aura
{
    QString color;
    qreal opacity = 0;
    friend bool operator==(const Aura &, const Aura &) = default;
};
Aura aura(const RecordingState &state, const DictationRun::Context &context);

} // namespace PillPresentation
