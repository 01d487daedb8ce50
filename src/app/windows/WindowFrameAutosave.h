#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

class QWindow;
class SettingsStore;

// Keeps a window's frame in the settings under an autosave name, so the window comes back where
// the user left it, also after a restart. The frame is the window's content rectangle on the
// virtual desktop, saved while the window is in its normal state (not minimised, maximised or full
// screen), a moment after it last moved or changed size. Main thread only.
class WindowFrameAutosave : public QObject
{
    Q_OBJECT
public:
    // Tracks the window from now on; the object lives as long as the window.
    WindowFrameAutosave(SettingsStore &store, const QString &name, QWindow &window);
    ~WindowFrameAutosave() override;

    static QString settingsKey(const QString &name);
    // The frame saved under the name, or none (also when the stored text is not one).
    static std::optional<QRect> savedFrame(SettingsStore &store, const QString &name);

    // Applies the saved frame; false when there is none or it lies on no screen of this session.
    bool restore();
    // Writes a pending change now.
    void flush();

private:
    void track();

    SettingsStore &m_store;
    QString m_name;
    QWindow &m_window;
    QRect m_frame;
    QTimer m_saveTimer;
};
