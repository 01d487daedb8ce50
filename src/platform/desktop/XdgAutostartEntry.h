#pragma once

#include "core/shell/LoginItem.h"

#include <QString>

// Starting at login on a freedesktop session: a desktop entry for the running program in the
// user's autostart folder ($XDG_CONFIG_HOME/autostart), written atomically, removed to stop.
// Safe to use from any thread: it keeps only its two paths.
class XdgAutostartEntry : public LoginItem
{
public:
    // The entry of this program in the user's autostart folder.
    XdgAutostartEntry();
    XdgAutostartEntry(QString folder, QString executable);

    QString filePath() const;

    bool isRegistered() const override;
    std::optional<QString> setRegistered(bool registered) override;

    // The file's text for a program at `executable`.
    static QByteArray entryText(const QString &executable);
    // The Exec value that runs `executable` and nothing else: the path quoted and escaped as
    // the desktop entry rules say, so blanks, quotes, "$" or "%" stay part of the path.
    static QString execValue(const QString &executable);

private:
    QString m_folder;
    QString m_executable;
};
