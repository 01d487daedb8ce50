#pragma once

#include <QLoggingCategory>
#include <QString>

// Single-line logging with the component prefixes the rest of the system expects.
//
// A category named "Vexlo.audio" prints its lines as "[Vexlo.audio] <text>". Lines logged
// without a category (qInfo(), the "default" category) are printed as they are: some messages
// are plain sentences without a prefix. Lines go to standard error and, when a journal is
// running, to the journal.
namespace Log {

// Installs the process-wide message handler. Called once at start, before the first line.
void install();

// The full line as it is printed, prefix included. Tests capture lines by installing their own
// message handler that formats with this function.
QString formatLine(const char *categoryName, const QString &message);

// Logs one line in the given category, without the spaces and quotes that QDebug would add.
void info(const QLoggingCategory &category, const QString &text);
void warning(const QLoggingCategory &category, const QString &text);
void error(const QLoggingCategory &category, const QString &text);
void debug(const QLoggingCategory &category, const QString &text);

// The same for categories declared with Q_LOGGING_CATEGORY / Q_DECLARE_LOGGING_CATEGORY.
using CategoryFunction = const QLoggingCategory &(*)();
inline void info(CategoryFunction category, const QString &text) { info(category(), text); }
inline void warning(CategoryFunction category, const QString &text) { warning(category(), text); }
inline void error(CategoryFunction category, const QString &text) { error(category(), text); }
inline void debug(CategoryFunction category, const QString &text) { debug(category(), text); }

// Plain lines without a prefix.
void info(const QString &text);
void warning(const QString &text);

} // namespace Log
