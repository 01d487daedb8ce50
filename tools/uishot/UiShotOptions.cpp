/*
 * Turns the command line into options or an error text. parse() first has withComponentArguments()
 * rewrite options the tool does not know as `--arg k=v`, then lets QCommandLineParser split the
 * result, and finally checks the values one by one; the first bad one ends the parsing with its
 * message. The names in valueOptions and flagOptions have to match the options made in parse():
 * one missing from the lists would become a component argument before the parser sees it.
 */
#include "UiShotOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

std::optional<QPair<QString, QString>> keyValue(const QString &text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // Refuses a text without "=" (-1) and one with an empty key (0). Only the first "=" splits:
    // "title=a=b" gives "title" and "a=b", and "title=" gives an empty value.
    if (equals <= 0)
        return std::nullopt;
    return qMakePair(text.left(equals), text.mid(equals + 1));
}

// Options with a value that the tool itself knows; any other `--k v` is a component argument.
const QStringList valueOptions{
        QStringLiteral("out"),           QStringLiteral("state"),
        QStringLiteral("arg"),           QStringLiteral("set"),
        QStringLiteral("lang"),          QStringLiteral("fixture"),
        QStringLiteral("size"),          QStringLiteral("at"),
        QStringLiteral("dump"),          QStringLiteral("now"),
        QStringLiteral("first-weekday"), QStringLiteral("min-days"),
        QStringLiteral("scroll"),        QStringLiteral("click"),
};
// Options without a value. The word after one is not swallowed: in `--list Foo`, Foo is looked at
// on its own.
const QStringList flagOptions{QStringLiteral("list"), QStringLiteral("help"), QStringLiteral("h")};

// `--k v` and `--k=v` of an unknown k become `--arg k=v`.
QStringList withComponentArguments(const QStringList &arguments)
{
    QStringList rewritten;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        // Passes on the program's name at index 0, a bare "--", and words that do not start with
        // two dashes.
        if (index == 0 || !argument.startsWith(QLatin1String("--")) || argument.size() == 2) {
            rewritten.append(argument);
            continue;
        }
        const QString body = argument.mid(2);
        const qsizetype equals = body.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? body : body.left(equals);
        if (valueOptions.contains(name) || flagOptions.contains(name)) {
            rewritten.append(argument);
            // A known option takes its value along, so that a value starting with "--" is not
            // rewritten as an option. With "=" the value is already inside the word.
            if (equals < 0 && valueOptions.contains(name) && index + 1 < arguments.size())
                rewritten.append(arguments.at(++index));
            continue;
        }
        // The body is already k=v: `--title=Hi` becomes `--arg title=Hi`.
        if (equals >= 0) {
            rewritten << QStringLiteral("--arg") << body;
        } else if (index + 1 < arguments.size()) {
            // `--title Hi` becomes `--arg title=Hi`. The next word is taken whatever it looks
            // like, so a component's option cannot stand as a bare flag.
            rewritten << QStringLiteral("--arg") << name + QLatin1Char('=') + arguments.at(++index);
        } else {
            rewritten.append(argument); // the parser names it
        }
    }
    return rewritten;
}

std::optional<Qt::DayOfWeek> weekday(const QString &name)
{
    // The order carries the meaning: Qt::DayOfWeek runs from Monday as 1 to Sunday as 7, so
    // "friday" at index 4 gives 5. Upper and lower case are the same.
    static const QStringList names{
            QStringLiteral("monday"),   QStringLiteral("tuesday"), QStringLiteral("wednesday"),
            QStringLiteral("thursday"), QStringLiteral("friday"),  QStringLiteral("saturday"),
            QStringLiteral("sunday"),
    };
    const qsizetype index = names.indexOf(name.toLower());
    if (index < 0)
        return std::nullopt;
    return Qt::DayOfWeek(index + 1);
}

} // namespace

// Written by hand, so a change to an option in parse() has to be repeated here.
QString UiShotOptions::usage()
{
    return QStringLiteral(
            "usage: uishot COMPONENT --out F.png [--state S] [--arg k=v]... [--set key=v]...\n"
            "              [--lang L] [--fixture DIR] [--size WxH] [--at MS] [--dump F.json]\n"
            "              [--now T] [--first-weekday D] [--min-days N] [--scroll N]\n"
            "              [--click NAME,...] [--k v]...\n"
            "       uishot --list\n"
            "Renders one view offscreen into a PNG with its transparent background.\n"
            "  --state S      the component's state (its first one by default)\n"
            "  --arg k=v      an argument of the component (see --list)\n"
            "  --set key=v    a setting, the value read as JSON where it parses, else as text\n"
            "  --lang L       interface language (de, en, sl, es, fr, it, hr, system; default en)\n"
            "  --fixture DIR  copied into the data folder before the view is made\n"
            "  --size WxH     window size; default the component's implicit size\n"
            "  --at MS        advance animations by MS milliseconds; default frozen at start\n"
            "  --dump F.json  the items with an objectName: geometry, opacity, texts\n"
            "  --now T        the stores' clock, local time (2025-03-14T10:00:00); zone from TZ\n"
            "  --first-weekday D  monday ... sunday; default the region's\n"
            "  --min-days N   days of a year's first week that fall into it (1-7; default 1)\n"
            "  --scroll N     scrolls the first scrolling area with more content than room by N\n"
            "  --click A,B    clicks the items of these objectNames in turn; a second of\n"
            "                 animation time follows each click, --at comes after the last\n"
            "  --k v          any other option: the component's argument k (--arg k=v)\n");
}

// The result holds either options or an error text, not both. The first of the arguments has to be
// the program's name, as the parser skips it.
UiShotOptions::Parsed UiShotOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Reads `-out F` like `--out F`, not as the letters o, u and t. A component's own options
    // still need two dashes, since only those are rewritten.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption list(QStringLiteral("list"));
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("F"));
    const QCommandLineOption state(QStringLiteral("state"), {}, QStringLiteral("S"));
    const QCommandLineOption arg(QStringLiteral("arg"), {}, QStringLiteral("k=v"));
    const QCommandLineOption set(QStringLiteral("set"), {}, QStringLiteral("key=v"));
    const QCommandLineOption lang(QStringLiteral("lang"), {}, QStringLiteral("L"));
    const QCommandLineOption fixture(QStringLiteral("fixture"), {}, QStringLiteral("DIR"));
    const QCommandLineOption size(QStringLiteral("size"), {}, QStringLiteral("WxH"));
    const QCommandLineOption at(QStringLiteral("at"), {}, QStringLiteral("MS"));
    const QCommandLineOption dump(QStringLiteral("dump"), {}, QStringLiteral("F"));
    const QCommandLineOption now(QStringLiteral("now"), {}, QStringLiteral("T"));
    const QCommandLineOption firstWeekday(QStringLiteral("first-weekday"), {}, QStringLiteral("D"));
    const QCommandLineOption minDays(QStringLiteral("min-days"), {}, QStringLiteral("N"));
    const QCommandLineOption scroll(QStringLiteral("scroll"), {}, QStringLiteral("N"));
    const QCommandLineOption click(QStringLiteral("click"), {}, QStringLiteral("NAMES"));
    parser.addOptions({list, help, out, state, arg, set, lang, fixture, size, at, dump, now,
                       firstWeekday, minDays, scroll, click});

    // parse() reports an unknown option or a missing value through errorText(), where process()
    // would end the program.
    if (!parser.parse(withComponentArguments(arguments)))
        return {std::nullopt, parser.errorText()};

    UiShotOptions options;
    options.list = parser.isSet(list);
    options.help = parser.isSet(help);
    // Returns before the checks below, so `uishot --list` needs neither a component nor --out, and
    // other values are not looked at.
    if (options.list || options.help)
        return {options, {}};

    const QStringList positional = parser.positionalArguments();
    // Exactly one component: none and several each get their own message, the latter naming them
    // all.
    if (positional.size() != 1)
        return {std::nullopt,
                positional.isEmpty() ? QStringLiteral("No component given")
                                     : QStringLiteral("One component at a time, not \"%1\"")
                                               .arg(positional.join(QLatin1Char(' ')))};
    options.component = positional.first();
    // value() gives the last one when an option is repeated and an empty text when it is absent,
    // so the check below catches both a missing and an empty --out.
    options.out = parser.value(out);
    if (options.out.isEmpty())
        return {std::nullopt, QStringLiteral("No --out file given")};
    options.state = parser.value(state);
    // values() returns each use of a repeated option in the order given, and the pairs are
    // appended, so the same key may occur more than once.
    for (const QString &value : parser.values(arg)) {
        const auto pair = keyValue(value);
        if (!pair)
            return {std::nullopt, QStringLiteral("--arg needs k=v, not \"%1\"").arg(value)};
        options.arguments.append(*pair);
    }
    for (const QString &value : parser.values(set)) {
        const auto pair = keyValue(value);
        if (!pair)
            return {std::nullopt, QStringLiteral("--set needs key=v, not \"%1\"").arg(value)};
        options.settings.append(*pair);
    }
    // English stands in only for an absent option; a given language is passed on without a check
    // here.
    options.language = parser.isSet(lang) ? parser.value(lang) : QStringLiteral("en");
    options.fixture = parser.value(fixture);
    if (parser.isSet(size)) {
        // Each side is 1 to 99999 without a leading zero, which always fits an int. "800x600"
        // gives 800 by 600, while "0x600" and "800X600" are refused.
        static const QRegularExpression pattern(
                QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
        const QRegularExpressionMatch match = pattern.match(parser.value(size));
        if (!match.hasMatch())
            return {std::nullopt,
                    QStringLiteral("--size needs WxH, not \"%1\"").arg(parser.value(size))};
        options.size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    }
    if (parser.isSet(at)) {
        bool ok = false;
        options.atMs = parser.value(at).toInt(&ok);
        // Refuses text, numbers too large for an int, and negative ones; 0 is allowed.
        if (!ok || options.atMs < 0)
            return {std::nullopt,
                    QStringLiteral("--at needs milliseconds, not \"%1\"").arg(parser.value(at))};
    }
    options.dump = parser.value(dump);
    if (parser.isSet(now)) {
        // A text without a zone is local time, so its meaning depends on TZ.
        QDateTime moment = QDateTime::fromString(parser.value(now), Qt::ISODate);
        if (!moment.isValid())
            return {std::nullopt,
                    QStringLiteral("--now needs a local time such as 2025-03-14T10:00:00, not "
                                   "\"%1\"")
                            .arg(parser.value(now))};
        options.now = moment;
    }
    if (parser.isSet(firstWeekday)) {
        // An unknown name leaves the optional empty, which is what the check below looks for.
        options.firstWeekday = weekday(parser.value(firstWeekday));
        if (!options.firstWeekday)
            return {std::nullopt,
                    QStringLiteral("--first-weekday needs monday ... sunday, not \"%1\"")
                            .arg(parser.value(firstWeekday))};
    }
    if (parser.isSet(minDays)) {
        bool ok = false;
        const int days = parser.value(minDays).toInt(&ok);
        // A week has seven days, so 0 and 8 are both refused.
        if (!ok || days < 1 || days > 7)
            return {std::nullopt,
                    QStringLiteral("--min-days needs 1 to 7, not \"%1\"").arg(parser.value(minDays))};
        options.minimalDaysInFirstWeek = days;
    }
    if (parser.isSet(scroll)) {
        bool ok = false;
        options.scroll = parser.value(scroll).toInt(&ok);
        // The value is an optional, so `--scroll 0` still counts as given, unlike no --scroll at
        // all.
        if (!ok || *options.scroll < 0)
            return {std::nullopt,
                    QStringLiteral("--scroll needs pixels, not \"%1\"").arg(parser.value(scroll))};
    }
    // Repeated options and comma lists end up in one list in order: `--click a,b --click c` gives
    // a, b, c. Empty parts are skipped, as in "a,,b", and spaces around a name are dropped.
    for (const QString &value : parser.values(click)) {
        for (const QString &name : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            options.clicks.append(name.trimmed());
    }
    return {options, {}};
}
