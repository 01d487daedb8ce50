/*
 * Finds the running desktop's settings program for a permission and starts it as a process of its
 * own. open() asks command(), which walks the names in XDG_CURRENT_DESKTOP, has candidateFor()
 * turn a name into program names plus a page argument, and returns the first program that is
 * installed. The value of XDG_CURRENT_DESKTOP is only compared and logged; it does not become part
 * of the command. Nothing is kept between calls.
 */
#include "platform/desktop/DesktopSettingsLauncher.h"

#include "support/Logging.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcPermissions, "Vexlo.permissions")

struct Candidate
{
    QStringList programs; // the first one installed is used
    QStringList arguments;
};

// Expects the desktop name in lower case, because the comparisons are exact; command() lowers the
// whole variable first. Any kind but microphone gets the accessibility page.
std::optional<Candidate> candidateFor(const QString &desktop, PermissionKind kind)
{
    const bool microphone = kind == PermissionKind::microphone;
    if (desktop == QLatin1String("gnome") || desktop == QLatin1String("unity"))
        return Candidate{
                {QStringLiteral("gnome-control-center")},
                {microphone ? QStringLiteral("sound") : QStringLiteral("universal-access")}};
    if (desktop == QLatin1String("kde"))
        return Candidate{
                {QStringLiteral("systemsettings"), QStringLiteral("systemsettings5")},
                {microphone ? QStringLiteral("kcm_pulseaudio") : QStringLiteral("kcm_access")}};
    if (desktop == QLatin1String("xfce")) {
        if (microphone)
            return Candidate{{QStringLiteral("pavucontrol")}, {QStringLiteral("--tab=4")}};
        return Candidate{{QStringLiteral("xfce4-accessibility-settings")}, {}};
    }
    return std::nullopt;
}

QString kindName(PermissionKind kind)
{
    return kind == PermissionKind::microphone ? QStringLiteral("microphone")
                                              : QStringLiteral("accessibility");
}

} // namespace

std::optional<DesktopSettingsLauncher::Command> DesktopSettingsLauncher::command(PermissionKind kind)
{
    // XDG_CURRENT_DESKTOP is a colon-separated list, most specific first ("ubuntu:GNOME").
    const QStringList desktops =
            qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(QLatin1Char(':'));
    for (const QString &desktop : desktops) {
        const std::optional<Candidate> candidate = candidateFor(desktop, kind);
        // An unknown name does not end the search: for "ubuntu:GNOME" the name "ubuntu" gives
        // nothing and "gnome" is tried next. The same happens when a known desktop has none of its
        // programs installed.
        if (!candidate)
            continue;
        for (const QString &program : candidate->programs) {
            const QString path = QStandardPaths::findExecutable(program);
            if (!path.isEmpty())
                return Command{path, candidate->arguments};
        }
    }
    return std::nullopt;
}

bool DesktopSettingsLauncher::open(PermissionKind kind)
{
    // The class name is needed here: the new variable is already in scope in its own initialiser
    // and would hide the function.
    const std::optional<Command> command = DesktopSettingsLauncher::command(kind);
    if (!command) {
        Log::info(lcPermissions,
                  QStringLiteral("No settings program known for the %1 settings on this desktop "
                                 "(XDG_CURRENT_DESKTOP=\"%2\"); nothing opened")
                          .arg(kindName(kind), qEnvironmentVariable("XDG_CURRENT_DESKTOP")));
        return false;
    }
    // Success says only that the program was started, not that it showed the page.
    if (!QProcess::startDetached(command->program, command->arguments)) {
        Log::warning(lcPermissions,
                     QStringLiteral("Could not start %1 for the %2 settings")
                             .arg(command->program, kindName(kind)));
        return false;
    }
    return true;
}
