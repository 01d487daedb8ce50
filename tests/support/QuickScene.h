#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;

// One QML item of the module "Vexlo" for tests that look at a view's items: made from source,
// found by objectName, and put into a window only when asked, so an item can also be looked at
// before it comes on screen. An unshown window renders nowhere and needs no render loop, so a
// SteppedAnimationClock keeps the process's animation time.
class QuickScene
{
public:
    QuickScene();
    ~QuickScene();

    // Makes the root item from QML source (imports included); null, with the error in
    // errorString(), when it cannot be made. A later call replaces the root.
    QQuickItem *load(const QByteArray &qml);
    // Puts the root into a window (it "appears"): an offscreen one, or one shown on the display.
    bool place(bool show = false);

    QQuickItem *root() const { return m_root.get(); }
    QQuickWindow *window() const { return m_window.get(); }
    QString errorString() const { return m_error; }

    // The first item of that objectName at or below `from` (the root when null), and all of them
    // in the order of the item tree.
    QQuickItem *find(const QString &objectName, QQuickItem *from = nullptr) const;
    QList<QQuickItem *> findAll(const QString &objectName, QQuickItem *from = nullptr) const;

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickRenderControl> m_control;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;
    QString m_error;
};
