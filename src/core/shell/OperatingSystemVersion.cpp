/*
 * Reduces the VERSION_ID value of os-release to three numbers joined by dots. current() reads the
 * first of two paths that opens, versionIdentifier() picks out the raw value and fromOsRelease()
 * cuts it into numbers. When neither file opens, empty contents take the same path and come out as
 * "0.0.0".
 */
#include "core/shell/OperatingSystemVersion.h"

#include <QFile>
#include <QStringList>

namespace OperatingSystemVersion {

namespace {

QString versionIdentifier(const QByteArray &contents)
{
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith("VERSION_ID="))
            continue;
        QByteArray value = line.mid(int(qstrlen("VERSION_ID=")));
        // Quotes come off only as a matching pair; the size check keeps a lone quote from counting
        // as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return QString();
}

} // namespace

QString fromOsRelease(const QByteArray &contents)
{
    const QStringList pieces = versionIdentifier(contents).split(QLatin1Char('.'));
    QStringList numbers;
    for (const QString &piece : pieces) {
        if (numbers.size() == 3)
            break;
        qsizetype digits = 0;
        // isDigit() also accepts digits of other scripts, so the second test keeps to ASCII.
        while (digits < piece.size() && piece.at(digits).isDigit()
               && piece.at(digits).unicode() < 128)
            ++digits;
        if (digits == 0)
            break;
        // At most nine digits, so the number cannot overflow.
        numbers.append(QString::number(piece.left(qMin<qsizetype>(digits, 9)).toInt()));
        // Text after the digits ends the version: "10beta.3" gives "10.0.0", not "10.3.0".
        if (digits < piece.size())
            break;
    }
    while (numbers.size() < 3)
        numbers.append(QStringLiteral("0"));
    return numbers.join(QLatin1Char('.'));
}

QString current()
{
    for (const QString &path :
         {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return fromOsRelease(file.readAll());
    }
    return fromOsRelease(QByteArray());
}

} // namespace OperatingSystemVersion
