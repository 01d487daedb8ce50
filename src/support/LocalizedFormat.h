#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <type_traits>
#include <variant>

// One argument of a localised text: a text, a whole number or a floating-point number.
class LocalizedArgument
{
public:
    LocalizedArgument(const QString &text) : m_value(text) { }
    LocalizedArgument(const char *text) : m_value(QString::fromUtf8(text)) { }
    LocalizedArgument(QLatin1String text) : m_value(QString(text)) { }
    template<typename Number,
             std::enable_if_t<std::is_integral_v<Number> && !std::is_same_v<Number, bool>, int> = 0>
    LocalizedArgument(Number number) : m_value(qint64(number))
    { }
    template<typename Number, std::enable_if_t<std::is_floating_point_v<Number>, int> = 0>
    LocalizedArgument(Number number) : m_value(double(number))
    { }
    // From QML: numbers arrive as doubles, everything else as its text.
    static LocalizedArgument fromVariant(const QVariant &value);

    QString text() const;
    qint64 integer() const;
    double number() const;

private:
    std::variant<QString, qint64, double> m_value;
};

// printf-style formatting with the conversions the translated texts use: %@ and %s (a text),
// %d %i %u %ld %lld %lu %llu %x (whole numbers), %f %e %g (with precision, in the locale's
// decimal separator), %% and positional forms such as %1$@. Only the format is scanned: an
// argument is inserted as it is, so "%" in a payload stays. A placeholder without an argument
// is left as written. Widths, precisions and positions above 1024 count as 1024.
QString formatLocalized(const QString &format, const QList<LocalizedArgument> &arguments,
                        const QLocale &locale);
