#pragma once

#include "app/FloatingPillViewModel.h"
#include "app/RecordingOperations.h"
#include "app/windows/DroppedWindows.h"
#include "models/DictationSettings.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QUrl>

#include <memory>
#include <optional>

class QQmlEngine;
class X11FloatingWindow;

// The recording pill's window: at most one transparent 328 × 148 window titled "Vexlo Pill",
// above every other window at the bottom centre of the active window's screen, never taking the
// focus. show() brings it in line with the state and the "show_idle_pill" setting; the
// container calls it at every assignment of the recording state and once at start, and a
// change of the setting calls it too.
//
// While idle the pill lets every click through to the windows beneath; in any other state it
// takes clicks and its background drags it, and it keeps its place until it is dropped. A new
// window starts at the default place with a fresh view. Main thread.
class FloatingPillPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr int pillWidth = 268;
    static constexpr int pillHeight = 52;
    // Room for the glow around the main pill.
    static constexpr int auraInset = 30;
    static constexpr int micPillHeight = 28;
    // The visible gap between the microphone pill and the main pill.
    static constexpr int micPillSpacing = 8;
    static constexpr int width = pillWidth + 2 * auraInset;
    static constexpr int height = pillHeight + 2 * auraInset + micPillHeight + micPillSpacing;
    static constexpr int bottomMargin = 75;

    using Options = FloatingPillViewModel::Options;

    // Shows nothing yet. Options::translucent is the window's own (whether a compositor runs).
    FloatingPillPanel(RecordingOperations operations, DictationSettings settings, Options options,
                      QObject *parent = nullptr);
    ~FloatingPillPanel() override;

    static QUrl view();

    // Hidden while idle with "show_idle_pill" off; otherwise a window on screen: an existing one
    // only lets clicks through or not and is raised, a new one is made.
    void show();
    // Removes the window (harmless without one); the buttons do this.
    void dismiss();

    bool isShown() const { return !m_window.isNull(); }
    QQuickView *window() const { return m_window; }
    FloatingPillViewModel *viewModel() const { return m_viewModel; }

private Q_SLOTS:
    // Cuts the window to the shapes the view reports (only without a compositor).
    void applyOutline();

private:
    void observeSettings();
    void createWindow(bool idle);

    std::shared_ptr<const RecordingOperations> m_operations;
    DictationSettings m_settings;
    Options m_options;
    std::optional<bool> m_lastShowIdlePill;

    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QQuickView> m_window;
    QPointer<X11FloatingWindow> m_floating;
    QPointer<FloatingPillViewModel> m_viewModel;
    DroppedWindows m_dropped;
};
