#pragma once

#include <QByteArray>
#include <QString>

// The version of the running system as major.minor.patch ("12.0.0"), from VERSION_ID in
// os-release. Missing parts are zeros; each part is the number it starts with ("22.04" gives
// "22.4.0"); no usable VERSION_ID gives "0.0.0".
namespace OperatingSystemVersion {

QString fromOsRelease(const QByteArray &contents);
// /etc/os-release, or /usr/lib/os-release when the first is missing.
QString current();

} // namespace OperatingSystemVersion
