/*
 * Formats a translated text in one pass from left to right. formatLocalized copies plain
 * characters and hands what follows a "%" to parsePlaceholder, which fills a Placeholder; render
 * then turns the chosen argument into text and pad brings it to the width. The conversion letter,
 * not the argument's type, decides the form: LocalizedArgument converts itself through text(),
 * integer() or number(). What is inserted goes straight to the result and is not scanned again.
 */
#include "support/LocalizedFormat.h"

#include <algorithm>
#include <cmath>

LocalizedArgument LocalizedArgument::fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return LocalizedArgument(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return LocalizedArgument(value.toDouble());
    default:
        // A bool lands here too and becomes "true" or "false".
        return LocalizedArgument(value.toString());
    }
}

QString LocalizedArgument::text() const
{
    if (const auto *text = std::get_if<QString>(&m_value))
        return *text;
    if (const auto *whole = std::get_if<qint64>(&m_value))
        return QString::number(*whole);
    const double value = std::get<double>(m_value);
    // Whole doubles print like integers, so 3.0 from QML gives "3". The limit keeps the cast
    // within qint64; 1e15 itself falls through and prints as "1e+15".
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

qint64 LocalizedArgument::integer() const
{
    if (const auto *whole = std::get_if<qint64>(&m_value))
        return *whole;
    // The cast cuts towards zero, so -2.7 gives -2; NaN and the infinities have no integer to cast
    // to and give 0.
    if (const auto *value = std::get_if<double>(&m_value))
        return std::isfinite(*value) ? qint64(*value) : 0;
    // Text that is not entirely a whole number gives 0: " 42 " is 42, but "4.5" is 0.
    return std::get<QString>(m_value).trimmed().toLongLong();
}

double LocalizedArgument::number() const
{
    if (const auto *value = std::get_if<double>(&m_value))
        return *value;
    if (const auto *whole = std::get_if<qint64>(&m_value))
        return double(*whole);
    return std::get<QString>(m_value).trimmed().toDouble();
}

namespace {

// Widths, precisions and positions beyond this are read as this: a table's text must not make a
// format allocate without bound, nor overflow while its digits are read.
constexpr int largestNumber = 1024;

struct Placeholder
{
    int position = -1; // explicit n$, 0-based; -1: the next argument
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool grouping = false;
    int width = 0;
    int precision = -1;
    QChar conversion;
};

QString pad(QString text, const Placeholder &placeholder)
{
    // The width is a minimum: longer text is kept whole.
    if (text.size() >= placeholder.width)
        return text;
    const qsizetype missing = placeholder.width - text.size();
    if (placeholder.leftAlign)
        return text + QString(missing, u' ');
    // Zeros go between the sign and the digits: "-5" at width 4 becomes "-005". Texts are padded
    // with spaces even with the 0 flag, and the - flag has already won above.
    if (placeholder.zeroPad && placeholder.conversion != u'@' && placeholder.conversion != u's') {
        const qsizetype signLength = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
        return text.left(signLength) + QString(missing, u'0') + text.mid(signLength);
    }
    return QString(missing, u' ') + text;
}

QString render(const Placeholder &placeholder, const LocalizedArgument &argument,
               const QLocale &locale)
{
    // Grouping is off unless the ' flag asks for it: in a German locale 1234567 stays "1234567",
    // and with the flag becomes "1.234.567".
    QLocale numberLocale = locale;
    numberLocale.setNumberOptions(placeholder.grouping ? QLocale::DefaultNumberOptions
                                                       : QLocale::OmitGroupSeparator);
    QString text;
    switch (placeholder.conversion.unicode()) {
    case '@':
    case 's':
        text = argument.text();
        // Precision shortens %s only: "%.3s" makes "abc" of "abcdef", while %@ ignores it.
        if (placeholder.precision >= 0 && placeholder.conversion == u's')
            text = text.left(placeholder.precision);
        break;
    case 'd':
    case 'i':
    case 'u':
        text = numberLocale.toString(argument.integer());
        // Zero counts as positive here and becomes "+0".
        if (placeholder.plus && argument.integer() >= 0)
            text.prepend(u'+');
        break;
    case 'x':
        // Hexadecimal bypasses the locale and ignores the + flag.
        text = QString::number(argument.integer(), 16);
        break;
    case 'X':
        text = QString::number(argument.integer(), 16).toUpper();
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'g': {
        const char format =
                placeholder.conversion == u'F' ? 'f' : char(placeholder.conversion.unicode());
        // Six decimals without a precision, as in printf: 2.5 with %f gives "2.500000", with the
        // locale's decimal separator.
        const int precision = placeholder.precision >= 0 ? placeholder.precision : 6;
        text = numberLocale.toString(argument.number(), format, precision);
        if (placeholder.plus && argument.number() >= 0)
            text.prepend(u'+');
        break;
    }
    // Not reached for an accepted placeholder: parsePlaceholder lets through only the letters
    // handled above, so a letter added there needs a case here.
    default:
        break;
    }
    return pad(text, placeholder);
}

// Reads one placeholder after its '%'; returns the index after it, or -1 when it is none we know.
qsizetype parsePlaceholder(const QString &format, qsizetype index, Placeholder &placeholder)
{
    const qsizetype size = format.size();
    // Sets the number to 0 even when no digit follows, and tells by its result whether it read
    // one.
    const auto readNumber = [&](int &number) {
        const qsizetype start = index;
        number = 0;
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give
        // nonsense; hence the ASCII check.
        while (index < size && format.at(index).isDigit() && format.at(index).unicode() < 128) {
            // Capped at every digit, not at the end: 99999 runs 9, 99, 999, 1024, 1024, so the
            // product stays small however many digits follow.
            number = std::min(number * 10 + (format.at(index).unicode() - '0'), largestNumber);
            ++index;
        }
        return index > start;
    };
    // n$
    const qsizetype start = index;
    int number = 0;
    // A position and a width both begin with digits, and only the "$" tells them apart. "%2$s"
    // sets position 1; for "%5d" the index goes back and the 5 is read again as the width.
    if (readNumber(number) && index < size && format.at(index) == u'$' && number > 0) {
        placeholder.position = number - 1;
        ++index;
    } else {
        index = start;
    }
    // Flags come in any order; space and # are accepted without effect. Since they are read before
    // the width, the 0 in "%05d" is a flag and the width is 5.
    for (; index < size; ++index) {
        const QChar flag = format.at(index);
        if (flag == u'-')
            placeholder.leftAlign = true;
        else if (flag == u'0')
            placeholder.zeroPad = true;
        else if (flag == u'+')
            placeholder.plus = true;
        else if (flag == u'\'')
            placeholder.grouping = true;
        else if (flag != u' ' && flag != u'#')
            break;
    }
    readNumber(placeholder.width);
    if (index < size && format.at(index) == u'.') {
        ++index;
        // A dot without digits means precision 0, so "%.f" shows no decimals; without a dot it
        // stays -1 and render uses its default.
        readNumber(placeholder.precision);
    }
    // Length modifiers carry no information here, since whole numbers are held as qint64 whatever
    // their original type.
    while (index < size && QStringView(u"hlqLzjt").contains(format.at(index)))
        ++index;
    if (index >= size)
        return -1;
    const QChar conversion = format.at(index);
    if (!QStringView(u"@sdiuxXfFeg").contains(conversion))
        return -1;
    placeholder.conversion = conversion;
    return index + 1;
}

} // namespace

QString formatLocalized(const QString &format, const QList<LocalizedArgument> &arguments,
                        const QLocale &locale)
{
    QString result;
    result.reserve(format.size());
    int nextArgument = 0;
    qsizetype index = 0;
    while (index < format.size()) {
        const QChar character = format.at(index);
        if (character != u'%') {
            result.append(character);
            ++index;
            continue;
        }
        if (index + 1 < format.size() && format.at(index + 1) == u'%') {
            result.append(u'%');
            index += 2;
            continue;
        }
        Placeholder placeholder;
        const qsizetype end = parsePlaceholder(format, index + 1, placeholder);
        // Only the "%" is copied and the scan goes on right behind it, so "50% of" comes out
        // unchanged.
        if (end < 0) {
            result.append(character);
            ++index;
            continue;
        }
        // A positional placeholder does not advance the counter: in "%2$@ %@" the second one takes
        // the first argument.
        const int argumentIndex = placeholder.position >= 0 ? placeholder.position : nextArgument++;
        if (argumentIndex < arguments.size())
            result.append(render(placeholder, arguments.at(argumentIndex), locale));
        else
            result.append(QStringView(format).mid(index, end - index));
        index = end;
    }
    return result;
}
