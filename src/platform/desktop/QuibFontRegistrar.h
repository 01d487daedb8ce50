#pragma once

#include <QStringList>

// Makes the interface's typefaces, which ship as font files with the application, available to
// every view of this process. Nothing is installed system-wide and nothing is written.
class QuibFontRegistrar
{
public:
    QuibFontRegistrar() = delete;

    // The files' base names, in the order they are registered; the extension is always "ttf".
    static QStringList baseNames();
    // Where a file is looked for, in order: the resource folder's "Fonts", the resource folder,
    // the resource bundle's "Fonts", the resource bundle.
    static QStringList defaultPlaces();

    // Registers what it finds and can load; problems go to the log only, and a healthy start
    // logs nothing. Called once, before the first view is made. A file already registered is
    // accepted again, so a second call changes nothing and logs nothing new.
    static void registerFonts();
    static void registerFonts(const QStringList &places);
};
