#pragma once

#include "hotkey/Beeper.h"
#include "hotkey/GlobalShortcuts.h"
#include "hotkey/KeyEquivalentRegistry.h"
#include "hotkey/KeyboardShortcut.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;

// Records a key combination for one named global shortcut: the logic of the recorder button,
// without any window (ShortcutRecorderField.qml draws it; the shortcut self-test only reads its
// title).
//
// Idle, the title is the name's shortcut as ShortcutDisplay writes it, or "Shortcut aufnehmen";
// it follows the application language and the name's shortcut. startRecording() turns it into
// "Tasten drücken", lets go of the global grabs and installs an application event filter, so
// every key press of the application, in any of its windows, is judged here and reaches nothing
// else:
// - Escape, with any modifiers, stops and keeps the shortcut;
// - BackSpace or Delete without modifiers removes the shortcut;
// - a combination without Ctrl, Alt or Super, one the library cannot make, one the application's
//   windows answer to (the key-equivalent registry) and one another X client holds are refused
//   with a beep, and the recording goes on;
// - any other combination is stored.
// After storing or removing, the title follows, the change callback runs and the recording
// stops. A modifier pressed alone is swallowed without a beep. A left or right mouse press
// outside the bounds grown by 3 pixels stops the recording and still reaches its target; losing
// the focus does not stop it.
//
// Main thread only.
class ShortcutRecorderButton : public QObject
{
    Q_OBJECT
    Q_PROPERTY(GlobalShortcuts *shortcuts READ shortcuts WRITE setShortcuts NOTIFY servicesChanged)
    Q_PROPERTY(KeyEquivalentRegistry *keyEquivalents READ keyEquivalents WRITE setKeyEquivalents
                       NOTIFY servicesChanged)
    Q_PROPERTY(Beeper *beeper READ beeper WRITE setBeeper NOTIFY servicesChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(
            ControlSize controlSize READ controlSize WRITE setControlSize NOTIFY controlSizeChanged)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize NOTIFY controlSizeChanged)
    Q_PROPERTY(QRectF bounds READ bounds WRITE setBounds NOTIFY boundsChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    enum class ControlSize { Regular, Large };
    Q_ENUM(ControlSize)

    using ChangeCallback = std::function<void()>;

    // For QML: the services are set as properties. Without a library nothing is stored, without a
    // registry no key equivalent is refused, without a beeper a refusal is silent.
    explicit ShortcutRecorderButton(QObject *parent = nullptr);
    ShortcutRecorderButton(GlobalShortcuts &shortcuts, KeyEquivalentRegistry *keyEquivalents,
                           Beeper *beeper, QObject *parent = nullptr);
    // Ends a recording that is still running.
    ~ShortcutRecorderButton() override;

    // Replaces name, size and callback; the title follows unless a recording runs.
    void configure(const QString &name, ControlSize size, ChangeCallback onChange = {});

    GlobalShortcuts *shortcuts() const { return m_shortcuts; }
    void setShortcuts(GlobalShortcuts *shortcuts);
    KeyEquivalentRegistry *keyEquivalents() const { return m_keyEquivalents; }
    void setKeyEquivalents(KeyEquivalentRegistry *keyEquivalents);
    Beeper *beeper() const { return m_beeper; }
    void setBeeper(Beeper *beeper);

    QString name() const { return m_name; }
    void setName(const QString &name);
    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);
    // The system font's size for the control size: 13 regular, 15 large.
    int fontPixelSize() const;
    // The button on the screen, in global coordinates; a mouse press outside it (grown by 3
    // pixels) stops a recording.
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds);

    bool isRecording() const { return m_recording; }
    QString title() const { return m_title; }

    // Nothing while a recording runs already.
    Q_INVOKABLE void startRecording();
    // Idle, only refreshes the title.
    Q_INVOKABLE void stopRecording();

Q_SIGNALS:
    void servicesChanged();
    void nameChanged();
    void controlSizeChanged();
    void boundsChanged();
    void recordingChanged();
    void titleChanged();
    // A shortcut was stored for the name, or removed; right after the change callback.
    void shortcutStored();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handleKeyPress(const QKeyEvent &event);
    void handleMousePress(const QMouseEvent &event);
    bool isTaken(const KeyboardShortcut &shortcut) const;
    void finish(const std::optional<KeyboardShortcut> &result);
    void refreshTitle();
    void refreshTitleWhenIdle();
    void setTitle(const QString &title);
    void endRecording();

    QPointer<GlobalShortcuts> m_shortcuts;
    QPointer<KeyEquivalentRegistry> m_keyEquivalents;
    QPointer<Beeper> m_beeper;
    QString m_name;
    ControlSize m_controlSize = ControlSize::Regular;
    ChangeCallback m_onChange;
    QRectF m_bounds;
    bool m_recording = false;
    QString m_title;
    // The library whose grabs this recording suspended.
    QPointer<GlobalShortcuts> m_suspended;
    QMetaObject::Connection m_shortcutChanges;
};
