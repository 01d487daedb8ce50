#include "UiShotOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

std::optional<QPair<QString, QString>> keyValue(const QString &text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return std::nullopt;
    return qMakePair(text.left(equals), text.mid(equals + 1));
}

} // namespace

QString UiShotOptions::usage()
{
    return QStringLiteral(
            "usage: uishot COMPONENT --out F.png [--state S] [--arg k=v]... [--set key=v]...\n"
            "              [--lang L] [--fixture DIR] [--size WxH] [--at MS] [--dump F.json]\n"
            "       uishot --list\n"
            "Renders one view offscreen into a PNG with its transparent background.\n"
            "  --state S      the component's state (its first one by default)\n"
            "  --arg k=v      an argument of the component (see --list)\n"
            "  --set key=v    a setting, the value read as JSON where it parses, else as text\n"
            "  --lang L       interface language (de, en, sl, es, fr, it, hr, system; default en)\n"
            "  --fixture DIR  copied into the data folder before the view is made\n"
            "  --size WxH     window size; default the component's implicit size\n"
            "  --at MS        advance animations by MS milliseconds; default frozen at start\n"
            "  --dump F.json  the items with an objectName: geometry, opacity, texts\n");
}

UiShotOptions::Parsed UiShotOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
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
    parser.addOptions({list, help, out, state, arg, set, lang, fixture, size, at, dump});

    if (!parser.parse(arguments))
        return {std::nullopt, parser.errorText()};

    UiShotOptions options;
    options.list = parser.isSet(list);
    options.help = parser.isSet(help);
    if (options.list || options.help)
        return {options, {}};

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return {std::nullopt,
                positional.isEmpty() ? QStringLiteral("No component given")
                                     : QStringLiteral("One component at a time, not \"%1\"")
                                               .arg(positional.join(QLatin1Char(' ')))};
    options.component = positional.first();
    options.out = parser.value(out);
    if (options.out.isEmpty())
        return {std::nullopt, QStringLiteral("No --out file given")};
    options.state = parser.value(state);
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
    options.language = parser.isSet(lang) ? parser.value(lang) : QStringLiteral("en");
    options.fixture = parser.value(fixture);
    if (parser.isSet(size)) {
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
        if (!ok || options.atMs < 0)
            return {std::nullopt,
                    QStringLiteral("--at needs milliseconds, not \"%1\"").arg(parser.value(at))};
    }
    options.dump = parser.value(dump);
    return {options, {}};
}
