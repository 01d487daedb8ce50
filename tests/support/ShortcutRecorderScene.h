#pragma once

#include "app/SettingsCommand.h"
#include "app/SettingsRouter.h"
#include "hotkey/CountingBeeper.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "platform/x11/XcbShortcutGrabber.h"
#include "support/SettingsStore.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

class QQuickItem;

// A window with a ShortcutRecorderField for "dictationPrimary" over the real global shortcuts of
// the session's X server, in a settings file of its own, with the settings command (Ctrl+,)
// listening. Under the field lies a MouseArea that counts presses ("areaPresses"); a QML
// Shortcut on Ctrl+C counts its activations ("shortcutActivations"); the field's change signal
// counts in "changes"; "fieldShown" makes and removes the field; a TextInput "input" sits below.
class ShortcutRecorderScene
{
public:
    ShortcutRecorderScene();
    ~ShortcutRecorderScene();

    // Makes the window and waits until it is active; false when it could not.
    bool show();
    QQuickWindow *window() const { return m_window.get(); }
    // The field; null while it is not shown.
    QQuickItem *field() const;
    QString title() const;
    bool isRecording() const;
    // A click on the field's centre.
    bool click();

    int count(const char *name) const;
    void set(const char *name, const QVariant &value);

    QTemporaryDir directory;
    SettingsStore settings;
    XcbShortcutGrabber grabber;
    GlobalShortcuts shortcuts;
    KeyEquivalentRegistry keyEquivalents;
    CountingBeeper beeper;
    SettingsRouter router;
    SettingsCommand command;

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};
