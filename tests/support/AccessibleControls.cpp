/*
 * Copies the accessible tree of one process into a flat list and looks up or clicks controls in
 * it. all() picks the applications with the wanted process id and collect() walks each of them;
 * find() searches that list, and click() turns the match's extents into a pointer action. Results
 * are plain copies that hold no AT-SPI references, so they show the moment of reading and go stale
 * when the window changes.
 */
#include "AccessibleControls.h"

#include <QProcess>

#include <atspi/atspi.h>

namespace {

// The root has depth 0, so objects down to depth 40 are listed. Together with the node limit this
// ends the walk even if the other process reports a tree that loops.
constexpr int depthLimit = 40;
// Counts the whole list, which is shared by all applications of the process.
constexpr int nodeLimit = 4000;

// Takes ownership of the text and frees it; null becomes an empty string.
QString takeText(gchar *text)
{
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

void collect(AtspiAccessible *accessible, int depth, QList<AccessibleControls::Control> &out)
{
    if (!accessible || depth > depthLimit || out.size() >= nodeLimit)
        return;
    GError *error = nullptr;
    AccessibleControls::Control control;
    control.role = takeText(atspi_accessible_get_role_name(accessible, &error));
    // GLib wants a null error pointer for each call, so it is cleared after every use. A failed
    // read leaves that value empty and the walk goes on.
    g_clear_error(&error);
    control.name = takeText(atspi_accessible_get_name(accessible, &error));
    g_clear_error(&error);
    if (AtspiStateSet *states = atspi_accessible_get_state_set(accessible)) {
        control.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        control.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
        g_object_unref(states);
    }
    if (AtspiComponent *component = atspi_accessible_get_component_iface(accessible)) {
        if (AtspiRect *rect =
                    atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error)) {
            control.extents = QRect(rect->x, rect->y, rect->width, rect->height);
            g_free(rect);
        }
        g_clear_error(&error);
        g_object_unref(component);
    }
    // Added before its children, so find() meets an outer control before an inner one of the same
    // name and role.
    out.append(control);

    const int children = atspi_accessible_get_child_count(accessible, &error);
    g_clear_error(&error);
    for (int index = 0; index < children; ++index) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(accessible, index, &error);
        g_clear_error(&error);
        collect(child, depth + 1, out);
        if (child)
            g_object_unref(child);
    }
}

} // namespace

QList<AccessibleControls::Control> AccessibleControls::all() const
{
    // Runs once per process, and a failure is remembered too. atspi_init() gives 0 on success and
    // 1 when already initialised, hence the comparison with zero.
    static const bool initialised = atspi_init() >= 0;
    QList<Control> controls;
    if (!initialised)
        return controls;
    AtspiAccessible *desktop = atspi_get_desktop(0);
    GError *error = nullptr;
    const int applications = atspi_accessible_get_child_count(desktop, &error);
    g_clear_error(&error);
    for (int index = 0; index < applications; ++index) {
        AtspiAccessible *application = atspi_accessible_get_child_at_index(desktop, index, &error);
        g_clear_error(&error);
        if (!application)
            continue;
        const qint64 processId = atspi_accessible_get_process_id(application, &error);
        g_clear_error(&error);
        if (processId == m_processId) {
            // Names change as the views change; read them afresh every time.
            atspi_accessible_clear_cache(application);
            collect(application, 0, controls);
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return controls;
}

std::optional<AccessibleControls::Control> AccessibleControls::find(const QString &name,
                                                                    const QString &role) const
{
    for (const Control &control : all()) {
        // Only a null role matches every role; an empty but non-null string matches just controls
        // whose role is empty.
        if (control.showing && control.name == name && (role.isNull() || control.role == role))
            return control;
    }
    return std::nullopt;
}

bool AccessibleControls::click(const QString &name, const QString &role) const
{
    const std::optional<Control> control = find(name, role);
    if (!control || control->extents.isEmpty())
        return false;
    // Extents at (100, 200) sized 80 by 20 give (139, 209), because QRect's right and bottom edges
    // are 179 and 219.
    const QPoint centre = control->extents.center();
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(centre.x()),
                              QString::number(centre.y()), QStringLiteral("click"),
                              QStringLiteral("1")})
            == 0;
}
