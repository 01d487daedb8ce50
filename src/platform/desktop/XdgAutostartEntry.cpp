/*
 * Starts the program at login by keeping a desktop entry in a folder. The file itself is the only
 * record: isRegistered() looks whether it exists, and setRegistered() writes or removes it,
 * returning nothing on success and the error text otherwise. entryText() builds the content and
 * leaves the program's path to execValue(), which escapes it in two layers whose order matters.
 */
#include "platform/desktop/XdgAutostartEntry.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

QString entryFileName()
{
    return QStringLiteral(VEXLO_APPLICATION_ID ".desktop");
}

// Characters that make an Exec argument need quotes.
bool isReserved(QChar character)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(character);
}

} // namespace

XdgAutostartEntry::XdgAutostartEntry()
    : XdgAutostartEntry(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                + QStringLiteral("/autostart"),
                        QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath())
{ }

XdgAutostartEntry::XdgAutostartEntry(QString folder, QString executable)
    : m_folder(std::move(folder)), m_executable(std::move(executable))
{ }

QString XdgAutostartEntry::filePath() const
{
    return QDir(m_folder).filePath(entryFileName());
}

bool XdgAutostartEntry::isRegistered() const
{
    return QFileInfo(filePath()).isFile();
}

std::optional<QString> XdgAutostartEntry::setRegistered(bool registered)
{
    if (!registered) {
        QFile entry(filePath());
        // Removing an entry that is not there counts as success, so switching off twice is
        // harmless.
        if (!QFileInfo::exists(entry.fileName()) || entry.remove())
            return std::nullopt;
        return entry.errorString();
    }
    // The result is not looked at: if the folder cannot be made, opening the file below fails and
    // supplies the error text.
    QDir().mkpath(m_folder);
    QSaveFile entry(filePath());
    if (!entry.open(QIODevice::WriteOnly))
        return entry.errorString();
    const QByteArray text = entryText(m_executable);
    // QSaveFile writes to a temporary file that replaces the entry only in commit(), so after a
    // short write or a failed commit an earlier entry is still intact.
    if (entry.write(text) != text.size() || !entry.commit())
        return entry.errorString();
    return std::nullopt;
}

QByteArray XdgAutostartEntry::entryText(const QString &executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vexlo\n"
                          "Exec=%1\n"
                          "Icon=" VEXLO_APPLICATION_ID "\n")
            .arg(execValue(executable))
            .toUtf8();
}

QString XdgAutostartEntry::execValue(const QString &executable)
{
    // Field codes first: a literal "%" is "%%".
    QString argument = executable;
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The path /opt/a b/$x% is by now /opt/a b/$x%% and needs quotes for its blank and "$"; it
    // becomes "/opt/a b/\$x%%", quotes included.
    if (std::any_of(argument.cbegin(), argument.cend(), isReserved)) {
        QString quoted = QStringLiteral("\"");
        for (const QChar character : argument) {
            if (QStringView(u"\"`$\\").contains(character))
                quoted += QLatin1Char('\\');
            quoted += character;
        }
        argument = quoted + QLatin1Char('"');
    }
    // Then the escapes of every string value of the file.
    QString value;
    // This layer also doubles the backslashes the quoting has just added, so the example ends as
    // "/opt/a b/\\$x%%". A reader undoes the two layers in the opposite order, which is why this
    // one comes last.
    for (const QChar character : argument) {
        switch (character.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += character;
        }
    }
    return value;
}
