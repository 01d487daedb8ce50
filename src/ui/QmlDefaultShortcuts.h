#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The default combinations of the named global shortcuts for QML, whatever the user recorded:
// the singleton "DefaultShortcuts" of the module "Vexlo". Drawings that show a shortcut as it
// comes out of the box use it; views of the user's own shortcut use "shortcutTitles".
//
//     text: DefaultShortcuts.title("translateSelection")                 // "Alt+Shift+T"
//     keys: Loc.revision, DefaultShortcuts.keyCaps("dictationPrimary")   // ["Alt", "Leertaste"]
//
// Space is named in the application language; a binding that may show it reads Loc.revision.
class QmlDefaultShortcuts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static void registerSingleton();

    // The key names joined by "+"; empty for a name that is not a shortcut.
    Q_INVOKABLE static QString title(const QString &name);
    // One entry per key cap, modifiers first; empty for a name that is not a shortcut.
    Q_INVOKABLE static QStringList keyCaps(const QString &name);
};
