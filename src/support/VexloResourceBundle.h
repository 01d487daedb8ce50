#pragma once

#include "support/ResourceBundle.h"

#include <QStringList>

// The resource bundle "Vexlo_Vexlo.bundle" that holds the language folders.
//
// It is looked for once per process in the candidate folders, in order: the application's
// resource folder (<bin>/../share/vexlo, the installed <prefix>/share/vexlo or <build>/share/vexlo),
// the program's own folder and the folder above it. When none holds it, one line is logged and
// the application's resource folder itself is used, so every lookup gives its key.
class VexloResourceBundle
{
public:
    static ResourceBundle shared();

    static QStringList defaultCandidateFolders();
    // Looks again, among these folders, at the next shared() (tests point it at a fixture tree).
    static void useCandidateFolders(const QStringList &folders);

    static QString bundleFileName() { return QStringLiteral("Vexlo_Vexlo.bundle"); }
};
