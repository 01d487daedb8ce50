/*
 * Decides whether the front application is a listed terminal with a claude process below it. A
 * fresh cached answer is returned at once; otherwise the front application's identifier is looked
 * up in the list, and only a match leads to running ps and searching its listing from the
 * terminal's process identifier. A ps that fails to start, runs too long or prints undecodable
 * text yields an empty listing, which counts as no. The cached answer is shared by the whole
 * process under one mutex.
 */
#include "core/desktop/ClaudeCodeDetector.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace {

constexpr qint64 cacheLifetimeMs = 5000;
// Bounds the climb through parents, so a listing whose parent links form a loop cannot keep the
// search running.
constexpr int maximumAncestorSteps = 32;
// Applies to the start and to the finish separately, so one call can wait for nearly twice this
// long, plus the second allowed after a kill.
constexpr int psTimeoutMs = 5000;

struct CachedAnswer
{
    QElapsedTimer timestamp;
    bool value = false;
};

// Guards the cached answer below, which is empty until the first computation ends.
QMutex cacheLock;
std::optional<CachedAnswer> cached;

} // namespace

// Lookups are exact and case-sensitive, which is why several terminals appear in more than one
// spelling, such as "Alacritty" and "alacritty". The set is built once, on first use.
const QSet<QString> &ClaudeCodeDetector::terminalBundleIDs()
{
    // Each terminal keeps its macOS identifier and gains its Linux desktop-entry ids and window
    // classes.
    static const QSet<QString> identifiers = {
            // macOS Terminal, iTerm2
            QStringLiteral("com.apple.Terminal"),
            QStringLiteral("com.googlecode.iterm2"),
            // kitty
            QStringLiteral("net.kovidgoyal.kitty"),
            QStringLiteral("kitty"),
            // WezTerm
            QStringLiteral("com.github.wez.wezterm"),
            QStringLiteral("org.wezfurlong.wezterm"),
            // Ghostty
            QStringLiteral("com.mitchellh.ghostty"),
            QStringLiteral("ghostty"),
            // Alacritty
            QStringLiteral("io.alacritty"),
            QStringLiteral("io.alacritty.Alacritty"),
            QStringLiteral("Alacritty"),
            QStringLiteral("alacritty"),
            // Warp
            QStringLiteral("dev.warp.Warp-Stable"),
            QStringLiteral("dev.warp.Warp"),
            // Hyper
            QStringLiteral("co.zeit.hyper"),
            QStringLiteral("hyper"),
            QStringLiteral("Hyper"),
            // GNOME Terminal, Console, Ptyxis
            QStringLiteral("org.gnome.Terminal"),
            QStringLiteral("gnome-terminal"),
            QStringLiteral("Gnome-terminal"),
            QStringLiteral("org.gnome.Console"),
            QStringLiteral("kgx"),
            QStringLiteral("Kgx"),
            QStringLiteral("org.gnome.Ptyxis"),
            // Konsole
            QStringLiteral("org.kde.konsole"),
            QStringLiteral("konsole"),
            // xterm
            QStringLiteral("XTerm"),
            QStringLiteral("UXTerm"),
            QStringLiteral("xterm"),
            QStringLiteral("debian-xterm"),
            QStringLiteral("debian-uxterm"),
            // foot
            QStringLiteral("foot"),
            QStringLiteral("footclient"),
            QStringLiteral("org.codeberg.dnkl.foot"),
            QStringLiteral("org.codeberg.dnkl.footclient"),
            // Tilix
            QStringLiteral("com.gexperts.Tilix"),
            QStringLiteral("Tilix"),
            QStringLiteral("tilix"),
            // Xfce Terminal
            QStringLiteral("xfce4-terminal"),
            QStringLiteral("Xfce4-terminal"),
            QStringLiteral("org.xfce.terminal"),
            // Terminator
            QStringLiteral("terminator"),
            QStringLiteral("Terminator"),
            // MATE Terminal, LXTerminal, QTerminal
            QStringLiteral("mate-terminal"),
            QStringLiteral("Mate-terminal"),
            QStringLiteral("lxterminal"),
            QStringLiteral("Lxterminal"),
            QStringLiteral("qterminal"),
            QStringLiteral("org.lxqt.QTerminal"),
            // rxvt-unicode, st
            QStringLiteral("urxvt"),
            QStringLiteral("URxvt"),
            QStringLiteral("rxvt-unicode"),
            QStringLiteral("st"),
            QStringLiteral("st-256color"),
            // Terminology
            QStringLiteral("terminology"),
            QStringLiteral("Terminology"),
            // Drop-down terminals: Guake, Tilda, Yakuake
            QStringLiteral("guake"),
            QStringLiteral("Guake"),
            QStringLiteral("org.guake.Guake"),
            QStringLiteral("tilda"),
            QStringLiteral("Tilda"),
            QStringLiteral("yakuake"),
            QStringLiteral("org.kde.yakuake"),
            // Sakura, Cool Retro Term, Deepin Terminal, Black Box
            QStringLiteral("sakura"),
            QStringLiteral("Sakura"),
            QStringLiteral("cool-retro-term"),
            QStringLiteral("deepin-terminal"),
            QStringLiteral("com.raggesilver.BlackBox"),
    };
    return identifiers;
}

bool ClaudeCodeDetector::isClaudeCodeActive(const ActiveApplicationReading &activeApp)
{
    {
        QMutexLocker locker(&cacheLock);
        if (cached && cached->timestamp.elapsed() < cacheLifetimeMs)
            return cached->value;
    }
    // Computed without holding the lock, so a slow ps does not block other callers on the mutex.
    // Two threads that both find the cache stale each compute an answer, and the one storing last
    // wins.
    const bool answer = computeFresh(activeApp);
    QMutexLocker locker(&cacheLock);
    cached = CachedAnswer();
    // The lifetime counts from the end of the computation, not from the call.
    cached->timestamp.start();
    cached->value = answer;
    return answer;
}

bool ClaudeCodeDetector::computeFresh(const ActiveApplicationReading &activeApp)
{
    const ActiveApplicationSnapshot snapshot = activeApp.current();
    // Checked first because it is cheap: without a listed terminal in front, no ps is started.
    if (!snapshot.bundleIdentifier || !terminalBundleIDs().contains(*snapshot.bundleIdentifier))
        return false;
    return parseHasClaudeDescendant(runPS(), snapshot.processIdentifier);
}

QString ClaudeCodeDetector::runPS()
{
    QProcess process;
    process.start(QStringLiteral("/bin/ps"),
                  {QStringLiteral("-axo"), QStringLiteral("pid,ppid,comm")});
    if (!process.waitForStarted(psTimeoutMs))
        return {};
    process.closeWriteChannel();
    if (!process.waitForFinished(psTimeoutMs)) {
        // A ps that overruns is killed and given up to one more second to exit before the process
        // object is destroyed.
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    const QByteArray bytes = process.readAllStandardOutput();
    // Stateless decoding reports a sequence cut off at the end as an error instead of holding it
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

// Builds two tables from the listing, pid to parent and pid to command, then climbs from each
// matching command towards the root until it meets parentPid. Both tables are filled before the
// search, so the order of the lines does not matter.
bool ClaudeCodeDetector::parseHasClaudeDescendant(const QString &psOutput, qint32 parentPid)
{
    if (psOutput.isEmpty())
        return false;
    QStringList lines = psOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst(); // the column header

    // ps pads its columns, so a run of blanks counts as one separator.
    static const QRegularExpression fieldSeparator(QStringLiteral("[ \\t]+"));
    QHash<qint32, qint32> parentOf;
    QHash<qint32, QString> commandOf;
    for (const QString &line : std::as_const(lines)) {
        const QStringList fields = line.split(fieldSeparator, Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        bool pidParsed = false;
        bool parentParsed = false;
        const qint32 pid = fields.at(0).toInt(&pidParsed, 10);
        const qint32 parent = fields.at(1).toInt(&parentParsed, 10);
        if (!pidParsed || !parentParsed)
            continue;
        parentOf.insert(pid, parent);
        // A command containing spaces was split too; it is joined again with single spaces.
        commandOf.insert(pid, fields.mid(2).join(QLatin1Char(' ')));
    }

    for (auto entry = commandOf.cbegin(); entry != commandOf.cend(); ++entry) {
        const QString &command = entry.value();
        // Keeps what follows the last slash, in lower case: "/opt/bin/Claude" becomes "claude".
        // Without a slash the index is -1, so the cut starts at 0 and the whole command stays.
        const QString name = command.mid(command.lastIndexOf(QLatin1Char('/')) + 1).toLower();
        // "claude-helper" passes, "claudette" does not.
        if (name != QLatin1String("claude") && !name.startsWith(QLatin1String("claude-")))
            continue;
        qint32 current = entry.key();
        // With claude as pid 300, its shell as 200 and the terminal as 100, step 0 finds parent
        // 200 and moves up, step 1 finds 100 and returns true. The comparison starts at the
        // parent, so a claude process that is parentPid itself does not count.
        for (int step = 0; step < maximumAncestorSteps; ++step) {
            const auto parent = parentOf.constFind(current);
            // The chain ends at a pid absent from the listing or at parent 0; the next matching
            // command is then tried.
            if (parent == parentOf.cend() || parent.value() == 0)
                break;
            if (parent.value() == parentPid)
                return true;
            current = parent.value();
        }
    }
    return false;
}
