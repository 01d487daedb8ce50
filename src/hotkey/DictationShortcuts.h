#pragma once

#include "hotkey/KeyboardShortcut.h"

#include <QList>
#include <QString>

class GlobalShortcuts;

// The six named global shortcuts and their default combinations. The settings panes and the
// onboarding use the same names to let the user change them.
class DictationShortcuts
{
public:
    static inline const QString dictationPrimary = QStringLiteral("dictationPrimary");
    static inline const QString dictationCommand = QStringLiteral("dictationCommand");
    static inline const QString dictationHumanized = QStringLiteral("dictationHumanized");
    static inline const QString translateSelection = QStringLiteral("translateSelection");
    static inline const QString improveSelection = QStringLiteral("improveSelection");
    static inline const QString readSelection = QStringLiteral("readSelection");

    struct Definition
    {
        QString name;
        KeyboardShortcut defaultShortcut;
    };

    // In this order: primary, command, humanized, translate, improve, read.
    static QList<Definition> definitions();
    static void declareAll(GlobalShortcuts &library);
};
