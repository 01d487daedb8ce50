#pragma once

#include <QString>

// A screen reader's action on an element of this process, found by its accessible name: runs
// <build>/bin/vexlo-atspi-action from another process while this one keeps answering over
// AT-SPI. Returns what it printed ("push button Press done"), or "" when it found nothing.
namespace ScreenReaderAction {

QString run(const QString &name, const QString &action = QStringLiteral("Press"));

} // namespace ScreenReaderAction
