#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// The controls of another process's windows as a screen reader sees them over AT-SPI, read with
// libatspi (its calls block, which a test process may do), and clicks at their place on the
// screen. Qt 6.4's AT-SPI "Press" action does not click a Qt Quick Controls button, so a click
// goes through the X server (xdotool), as a user's would.
class AccessibleControls
{
public:
    struct Control
    {
        QString role; // "push button", "label", …
        QString name;
        QRect extents; // on the screen
        bool showing = false;
        bool enabled = false;
    };

    explicit AccessibleControls(qint64 processId) : m_processId(processId) { }

    // Every accessible object of the process's application, read afresh; empty while it has not
    // registered with the accessibility bus.
    QList<Control> all() const;
    // The first shown control with that name (and role, when given).
    std::optional<Control> find(const QString &name, const QString &role = QString()) const;
    // A left click at the middle of the shown control; false when there is none.
    bool click(const QString &name, const QString &role = QStringLiteral("push button")) const;

private:
    qint64 m_processId;
};
