#pragma once

#include "hotkey/KeyboardShortcut.h"
#include "hotkey/ShortcutError.h"
#include "support/Result.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class SettingsStore;
class ShortcutGrabber;

// Named global shortcuts: each name has a default combination, the user may re-assign or clear
// it, and the choice is kept in the settings under "shortcut_<name>" (the stored form of the
// combination, or an empty text for a cleared one; no value means the default). Key-down and
// key-up handlers are registered per name and follow every change of the name's combination.
//
// A combination that cannot be grabbed (another application holds it, the keyboard has no such
// key) stays assigned but inactive: registrationError() says why, one log line reports it, and the
// other names keep working. Grabs are tried again whenever an assignment or the keyboard mapping
// changes.
//
// Main thread only.
class GlobalShortcuts : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    GlobalShortcuts(SettingsStore &settings, ShortcutGrabber &grabber, QObject *parent = nullptr);
    ~GlobalShortcuts() override;

    static QString settingsKey(const QString &name);

    // Makes a name known with its default combination and grabs its current combination.
    void declare(const QString &name, const KeyboardShortcut &defaultShortcut);
    QStringList names() const;
    KeyboardShortcut defaultShortcut(const QString &name) const;

    // The combination in force for the name: the user's, else the default; none once cleared.
    std::optional<KeyboardShortcut> shortcut(const QString &name) const;
    // Its description ("Alt+Space"), or an empty text when the name has none.
    QString description(const QString &name) const;

    // Stores the user's combination for the name, or none to clear it, and re-binds its handlers.
    // The result says whether the new combination could be grabbed; it is stored either way.
    Status<ShortcutError> setShortcut(const QString &name,
                                      const std::optional<KeyboardShortcut> &shortcut);
    // Forgets the user's choice: the default is in force again.
    void resetToDefault(const QString &name);

    // Why the name's combination is inactive, if it is.
    std::optional<ShortcutError> registrationError(const QString &name) const;
    // Whether the combination is free for this application (held by none of the others), for a
    // recorder that wants to refuse a taken combination before storing it.
    Status<ShortcutError> checkAvailable(const KeyboardShortcut &shortcut);

    // Lets go of every grab until the matching resumeGrabs(), so that the keys reach the focused
    // window (X11 hands a grabbed key to the grabbing client) and checkAvailable() probes our own
    // combinations too. Meanwhile setShortcut() stores, reports success, and grabs at resume.
    // Calls nest.
    void suspendGrabs();
    void resumeGrabs();
    bool grabsSuspended() const { return m_suspensions > 0; }

    void onKeyDown(const QString &name, Handler handler);
    void onKeyUp(const QString &name, Handler handler);

Q_SIGNALS:
    void shortcutChanged(const QString &name);
    void registrationErrorChanged(const QString &name);

private:
    struct Entry
    {
        KeyboardShortcut defaultShortcut;
        bool declared = false;
        std::optional<ShortcutError> error;
        QList<Handler> keyDownHandlers;
        QList<Handler> keyUpHandlers;
    };

    Entry &entry(const QString &name);
    void synchronise();
    void handleSettingChanged(const QString &key);
    void handlePressed(const KeyboardShortcut &shortcut);
    void handleReleased(const KeyboardShortcut &shortcut);

    SettingsStore &m_settings;
    ShortcutGrabber &m_grabber;
    QStringList m_order;
    QHash<QString, Entry> m_entries;
    QList<KeyboardShortcut> m_grabbed;
    // The names a press was delivered to, so its release reaches them even after a re-assignment.
    QHash<KeyboardShortcut, QStringList> m_pressedNames;
    int m_suspensions = 0;
};
