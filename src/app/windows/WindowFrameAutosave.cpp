/*
 * Turns geometry signals into one delayed settings write. The four change signals lead to track(),
 * which remembers the new rectangle and restarts a timer whose timeout calls flush(). restore()
 * goes the other way, from the stored text through savedFrame() to the window. m_frame is shared
 * by both directions and stays empty until a frame is restored or tracked.
 */
#include "app/windows/WindowFrameAutosave.h"

#include "support/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

WindowFrameAutosave::WindowFrameAutosave(SettingsStore &store, const QString &name, QWindow &window)
    : QObject(&window), m_store(store), m_name(name), m_window(window)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(250);
    connect(&m_saveTimer, &QTimer::timeout, this, &WindowFrameAutosave::flush);
    for (auto signal :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(&window, signal, this, &WindowFrameAutosave::track);
}

WindowFrameAutosave::~WindowFrameAutosave()
{
    // The window is going away (closed): what it last showed is what the next one restores.
    flush();
}

QString WindowFrameAutosave::settingsKey(const QString &name)
{
    return QStringLiteral("window_frame_") + name;
}

std::optional<QRect> WindowFrameAutosave::savedFrame(SettingsStore &store, const QString &name)
{
    // The text holds x, y, width and height, so "100 80 640 480" gives a 640 by 480 frame at (100,
    // 80). A missing setting splits into fewer than four parts and counts as no frame.
    const QStringList parts = store.string(settingsKey(name)).split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = parts[index].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}

bool WindowFrameAutosave::restore()
{
    const std::optional<QRect> frame = savedFrame(m_store, m_name);
    if (!frame)
        return false;
    bool onScreen = false;
    // Overlapping a single screen's usable area is enough, so a frame that is partly outside is
    // still restored.
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(*frame);
    if (!onScreen)
        return false;
    m_window.setGeometry(*frame);
    m_frame = *frame;
    return true;
}

void WindowFrameAutosave::track()
{
    if (m_window.windowStates() != Qt::WindowNoState || !m_window.isVisible())
        return;
    const QRect frame = m_window.geometry();
    if (frame == m_frame || frame.isEmpty())
        return;
    m_frame = frame;
    // Starting a running timer restarts it, so a long drag is written once, 250 ms after its last
    // change.
    m_saveTimer.start();
}

void WindowFrameAutosave::flush()
{
    // The destructor also comes here, so this uses only the remembered frame: a child object is
    // deleted when the window's own part is already gone.
    m_saveTimer.stop();
    if (m_frame.isEmpty())
        return;
    const QString text = QStringLiteral("%1 %2 %3 %4")
                                 .arg(m_frame.x())
                                 .arg(m_frame.y())
                                 .arg(m_frame.width())
                                 .arg(m_frame.height());
    if (m_store.string(settingsKey(m_name)) != text)
        m_store.setValue(settingsKey(m_name), text);
}
