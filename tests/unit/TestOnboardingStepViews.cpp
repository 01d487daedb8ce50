/*
 * Checks what the onboarding's set-up panes show by having UiShot render one component with given
 * arguments and then reading the dumped items by their object names. The tests come in pairs of
 * slots: Qt Test first runs the one ending in _data to fill a table, then calls the other once per
 * row, where QFETCH takes the columns by name. All shots except the language picker's go through
 * german(), so the expected strings are the German ones. That last test prepares the environment
 * variables itself, because there the language is the thing being tested.
 */
#include "UiShot.h"

#include "ui/theme/Quib.h"

#include <QTest>

// The panes of the onboarding's set-up steps as the snapshot tool renders and dumps them, in
// German: chips, badges, bars and buttons per state, the key caps of a stored shortcut and the
// capsule of the language picker.
class TestOnboardingStepViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void permissionChips_data();
    void permissionChips();
    void accessibilityRow_data();
    void accessibilityRow();
    void hotkeyCaps_data();
    void hotkeyCaps();
    void parakeetStates_data();
    void parakeetStates();
    void percentages_data();
    void percentages();
    void tryItStates_data();
    void tryItStates();
    void tryItKeycap_data();
    void tryItKeycap();
    void languageCapsule_data();
    void languageCapsule();
};

namespace {

// A dumped item without a visible field reads as not shown, because an undefined JSON value turns
// into false. Where a test must tell a hidden item from one that is not there at all, it asks
// hasItem instead.
bool shown(const UiShot::Result &shot, const QString &objectName)
{
    return shot.item(objectName).value(QStringLiteral("visible")).toBool();
}

// An absent text field comes back as an empty string, so a comparison with an empty expected text
// does not prove that the item exists.
QString text(const UiShot::Result &shot, const QString &objectName)
{
    return shot.item(objectName).value(QStringLiteral("text")).toString();
}

// The language goes in front of the caller's options, so a caller lists just what sets its state:
// --arg with a name=value pair for the component, or --set with one for a stored setting.
UiShot::Result german(const QString &component, const QStringList &options)
{
    return UiShot::run(component,
                       QStringList{QStringLiteral("--lang"), QStringLiteral("de")} + options);
}

} // namespace

// Denied and restricted share one text, which points to the settings, and they keep the idle kind,
// so a refusal gets no colour of its own.
void TestOnboardingStepViews::permissionChips_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("text");

    QTest::newRow("unknown") << "unknown"
                             << "idle"
                             << "mic"
                             << "Wartet auf Erlaubnis";
    QTest::newRow("granted") << "granted"
                             << "ok"
                             << "checkmark"
                             << "Mikrofon aktiv";
    QTest::newRow("denied") << "denied"
                            << "idle"
                            << "mic"
                            << "Zugriff verweigert – in den Einstellungen erlauben";
    QTest::newRow("restricted like denied") << "restricted"
                                            << "idle"
                                            << "mic"
                                            << "Zugriff verweigert – in den Einstellungen erlauben";
}

void TestOnboardingStepViews::permissionChips()
{
    QFETCH(QString, status);
    QFETCH(QString, kind);
    QFETCH(QString, symbol);
    QFETCH(QString, text);

    const UiShot::Result shot =
            german(QStringLiteral("mic-permission"), {QStringLiteral("--arg"), "status=" + status});
    QCOMPARE(shot.exitCode, 0);
    // The fetched column text hides the helper of the same name inside this function, hence the
    // leading colons.
    QCOMPARE(::text(shot, QStringLiteral("micChipText")), text);
    // Only the kind ok brightens the chip: granted expects brandBright, the other three rows
    // textTertiary. The words and the symbol are both compared with this one colour, so they
    // cannot drift apart.
    const QColor foreground =
            kind == QLatin1String("ok") ? Quib::brandBright() : Quib::textTertiary();
    QCOMPARE(shot.item(QStringLiteral("micChipText")).value(QStringLiteral("color")).toString(),
             UiShot::colourName(foreground));
    QCOMPARE(shot.item(QStringLiteral("micChipSymbol")).value(QStringLiteral("color")).toString(),
             UiShot::colourName(foreground));
    Q_UNUSED(symbol);
    // The allow button is a control in every state; deny is a drawing.
    QVERIFY(shot.item(QStringLiteral("micAllow")).value(QStringLiteral("enabled")).toBool());
    QCOMPARE(shot.item(QStringLiteral("micAllow")).value(QStringLiteral("type")).toString(),
             QStringLiteral("QuibButton"));
    QCOMPARE(shot.item(QStringLiteral("micDeny")).value(QStringLiteral("type")).toString(),
             QStringLiteral("Rectangle"));
}

// Whatever is not granted counts as off, so denied and unknown must give the same row.
void TestOnboardingStepViews::accessibilityRow_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("on");

    QTest::newRow("granted") << "granted" << true;
    QTest::newRow("denied") << "denied" << false;
    QTest::newRow("unknown") << "unknown" << false;
}

void TestOnboardingStepViews::accessibilityRow()
{
    QFETCH(QString, status);
    QFETCH(bool, on);

    const UiShot::Result shot = german(QStringLiteral("a11y-permission"),
                                       {QStringLiteral("--arg"), "status=" + status});
    QCOMPARE(shot.exitCode, 0);
    // The row is enabled only while the permission is still to be given. Once it is granted, the
    // row shows the switch as on and is disabled.
    QCOMPARE(shot.item(QStringLiteral("a11yRow")).value(QStringLiteral("enabled")).toBool(), !on);
    // The track in its off state is white at 16 % opacity, given here as numbers and not taken
    // from the theme.
    QCOMPARE(shot.item(QStringLiteral("toggleTrack")).value(QStringLiteral("color")).toString(),
             on ? UiShot::colourName(Quib::brandPrimary())
                : UiShot::colourName(QColor::fromRgbF(1, 1, 1, 0.16)));
    const QJsonObject row = shot.item(QStringLiteral("a11yRow"));
    const QJsonObject knob = shot.item(QStringLiteral("toggleKnob"));
    // x is the left edge, so adding 18 gives the knob's right edge. With a row ending at 500, a
    // knob at 470 ends at 488 and leaves 12, which is below 20 and counts as on. A knob at 450
    // leaves 32 and counts as off.
    const double knobRight = knob.value(QStringLiteral("x")).toDouble() + 18;
    const double rowRight = row.value(QStringLiteral("x")).toDouble()
            + row.value(QStringLiteral("width")).toDouble();
    // On: the knob at the track's trailing end, near the row's right edge.
    QCOMPARE(rowRight - knobRight < 20, on);
}

// The caps have a fixed order of Ctrl, Alt, Shift, Super and then the key, so
// Shift+Meta+Ctrl+Alt+K becomes five caps starting with Ctrl. Meta is written as Super, and Space
// as the German Leertaste. An empty stored value does not mean an empty row of caps: it falls back
// to Alt and Leertaste.
void TestOnboardingStepViews::hotkeyCaps_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("caps");

    QTest::newRow("four modifiers in their order, whatever was pressed first")
            << "Shift+Meta+Ctrl+Alt+K" << QStringList{"Ctrl", "Alt", "Shift", "Super", "K"};
    QTest::newRow("Space by its word")
            << "Alt+Shift+Space" << QStringList{"Alt", "Shift", "Leertaste"};
    QTest::newRow("a key with a long name stays whole") << "Alt+F12" << QStringList{"Alt", "F12"};
    QTest::newRow("cleared: the default's look") << "" << QStringList{"Alt", "Leertaste"};
}

void TestOnboardingStepViews::hotkeyCaps()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, caps);

    // The shortcut goes in as a stored setting and not as an argument of the component, so the
    // pane has to get it the way it gets a user's own choice.
    const UiShot::Result shot =
            german(QStringLiteral("hotkey"),
                   {QStringLiteral("--set"), "shortcut_dictationPrimary=" + stored});
    QCOMPARE(shot.exitCode, 0);
    // Comparing the whole list checks number, order and wording at once: a missing or doubled cap
    // fails just as a swapped one does.
    QStringList drawn;
    for (const QJsonObject &cap : shot.all(QStringLiteral("keycapText")))
        drawn.append(cap.value(QStringLiteral("text")).toString());
    QCOMPARE(drawn, caps);
    // The recorder must be there for a cleared shortcut too, not only beside a stored one.
    QVERIFY(shot.hasItem(QStringLiteral("hotkeyRecorder")));
}

// A status may carry a value after a colon: a fraction for downloading, a message for failed.
// Unknown must look just like notDownloaded, and loading shows the same spinner and bar as
// downloading.
void TestOnboardingStepViews::parakeetStates_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("badge"); // chip text, or "spinner"
    QTest::addColumn<bool>("bar");
    QTest::addColumn<QString>("button"); // objectName, or ""
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("brandOutline");

    QTest::newRow("unknown") << "unknown"
                             << "Nicht geladen" << false << "loadButton"
                             << "" << false;
    QTest::newRow("notDownloaded") << "notDownloaded"
                                   << "Nicht geladen" << false << "loadButton"
                                   << "" << false;
    QTest::newRow("downloading") << "downloading:0.5"
                                 << "spinner" << true << ""
                                 << "" << false;
    QTest::newRow("loading") << "loading"
                             << "spinner" << true << ""
                             << "" << false;
    QTest::newRow("ready") << "ready"
                           << "Bereit" << false << ""
                           << "" << true;
    QTest::newRow("failed: its text, as it stands") << "failed:<b>Netz</b> weg"
                                                    << "Fehler" << false << "retryButton"
                                                    << "<b>Netz</b> weg" << false;
}

void TestOnboardingStepViews::parakeetStates()
{
    QFETCH(QString, status);
    QFETCH(QString, badge);
    QFETCH(bool, bar);
    QFETCH(QString, button);
    QFETCH(QString, detail);
    QFETCH(bool, brandOutline);

    const UiShot::Result shot =
            german(QStringLiteral("parakeet"), {QStringLiteral("--arg"), "status=" + status});
    QCOMPARE(shot.exitCode, 0);
    // Spinner and chip exclude each other. The one not in use must be missing from the dump and
    // not merely invisible, hence hasItem for it.
    if (badge == QLatin1String("spinner")) {
        QVERIFY(shown(shot, QStringLiteral("badgeSpinner")));
        QVERIFY(!shot.hasItem(QStringLiteral("badgeChip")));
    } else {
        QCOMPARE(text(shot, QStringLiteral("badgeChipText")), badge);
        QVERIFY(!shot.hasItem(QStringLiteral("badgeSpinner")));
    }
    QCOMPARE(shown(shot, QStringLiteral("progressBar")), bar);
    // At most one of the two buttons may exist. An empty button column matches neither name, so
    // both must then be missing, as they are while downloading, while loading and when ready.
    for (const QString &name : {QStringLiteral("loadButton"), QStringLiteral("retryButton")})
        QCOMPARE(shot.hasItem(name), name == button);
    // Only the failed row fixes the wording. Its message contains tags, and PlainText makes them
    // appear as typed instead of turning Netz bold. For the other rows the empty column means that
    // some text must be there, whatever it says.
    if (!detail.isEmpty()) {
        QCOMPARE(text(shot, QStringLiteral("detailText")), detail);
        QCOMPARE(shot.item(QStringLiteral("detailText")).value(QStringLiteral("textFormat")),
                 QStringLiteral("PlainText"));
    } else {
        QVERIFY(!text(shot, QStringLiteral("detailText")).isEmpty());
    }
    // The outline takes the brand colour for ready alone; a failure keeps the same hairline as a
    // model that is not loaded.
    QCOMPARE(shot.item(QStringLiteral("modelCardOutline")).value(QStringLiteral("color")),
             brandOutline ? UiShot::colourName(Quib::brandMuted())
                          : UiShot::colourName(Quib::strokeHairline()));
}

// The percentage is cut and not rounded: 0.427 gives 42 and 0.999 gives 99, so 100 does not appear
// early. The cut still has to allow for binary fractions: 0.29 * 100 is 28.999999999999996 as a
// double, which a bare conversion to int would show as 28.
void TestOnboardingStepViews::percentages_data()
{
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<QString>("percent"); // "" for none shown
    QTest::addColumn<double>("fillShare"); // of the track's width; 0: the 6-wide minimum

    QTest::newRow("0.427") << "0.427"
                           << "42 %" << 0.427;
    QTest::newRow("0.999") << "0.999"
                           << "99 %" << 0.999;
    QTest::newRow("1.0") << "1.0"
                         << "100 %" << 1.0;
    QTest::newRow("0.29 is not 28") << "0.29"
                                    << "29 %" << 0.29;
    QTest::newRow("0: the fill stays 6 wide") << "0"
                                              << "0 %" << 0.0;
    QTest::newRow("no fraction: no number, 15 %") << ""
                                                  << "" << 0.15;
}

void TestOnboardingStepViews::percentages()
{
    QFETCH(QString, fraction);
    QFETCH(QString, percent);
    QFETCH(double, fillShare);

    // A status without a colon has no fraction, which is not the same as a fraction of 0: the
    // number disappears and the fill stands at 15 % of the track, whereas 0 shows "0 %" and the
    // minimum fill.
    const QString status = fraction.isEmpty() ? QStringLiteral("downloading")
                                              : QStringLiteral("downloading:") + fraction;
    const UiShot::Result shot =
            german(QStringLiteral("parakeet"), {QStringLiteral("--arg"), "status=" + status});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shown(shot, QStringLiteral("badgePercent")), !percent.isEmpty());
    if (!percent.isEmpty())
        QCOMPARE(text(shot, QStringLiteral("badgePercent")), percent);
    // The fill is measured against the track of the same shot, so the expected value follows the
    // pane's width. On a track 300 wide, 0.427 gives 128.1, and 0 gives the minimum of 6.
    const double track =
            shot.item(QStringLiteral("progressTrack")).value(QStringLiteral("width")).toDouble();
    const double fill =
            shot.item(QStringLiteral("progressFill")).value(QStringLiteral("width")).toDouble();
    QCOMPARE(shot.item(QStringLiteral("progressTrack")).value(QStringLiteral("height")).toDouble(),
             6.0);
    // The minimum equals the track's height, so the smallest fill is as wide as the track is high.
    // QCOMPARE allows doubles a tiny relative difference, which the product needs.
    QCOMPARE(fill, std::max(6.0, track * fillShare));
}

// A text in the field hides the placeholder both when idle and while recording; without one, the
// state picks the words. The chip heeds the text when idle, going from "Bereit zum Diktieren" to
// "Text eingefügt", but stays on "Hört zu …" during a recording.
void TestOnboardingStepViews::tryItStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder"); // "" when hidden
    QTest::addColumn<bool>("active"); // glow and brand border
    QTest::addColumn<QString>("chip");

    QTest::newRow("idle") << "idle"
                          << ""
                          << "Drück das Tastenkürzel und sag etwas …" << false
                          << "Bereit zum Diktieren";
    QTest::newRow("idle with text") << "idle"
                                    << "Hallo"
                                    << "" << false << "Text eingefügt";
    QTest::newRow("recording") << "recording"
                               << ""
                               << "Hört zu …" << true << "Hört zu …";
    QTest::newRow("recording with text: no placeholder") << "recording"
                                                         << "Hallo"
                                                         << "" << true << "Hört zu …";
    QTest::newRow("transcribing") << "transcribing"
                                  << ""
                                  << "Gleich erscheint dein Text …" << true << "Schreibt …";
    QTest::newRow("injecting") << "injecting"
                               << ""
                               << "Gleich erscheint dein Text …" << true << "Schreibt …";
    // An error leaves the field as it is when idle, with the same placeholder and no glow; only
    // the chip changes and carries the message.
    QTest::newRow("error: its message as it stands")
            << "error:<b>x</b>"
            << ""
            << "Drück das Tastenkürzel und sag etwas …" << false << "<b>x</b>";
}

void TestOnboardingStepViews::tryItStates()
{
    QFETCH(QString, state);
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    QFETCH(bool, active);
    QFETCH(QString, chip);

    const UiShot::Result shot = german(
            QStringLiteral("tryit"),
            {QStringLiteral("--arg"), "state=" + state, QStringLiteral("--arg"), "text=" + text});
    QCOMPARE(shot.exitCode, 0);
    // Visibility comes first, and the wording is compared only where a placeholder is expected,
    // since a hidden one may hold any text.
    QCOMPARE(shown(shot, QStringLiteral("tryPlaceholder")), !placeholder.isEmpty());
    if (!placeholder.isEmpty())
        QCOMPARE(::text(shot, QStringLiteral("tryPlaceholder")), placeholder);
    QCOMPARE(::text(shot, QStringLiteral("tryText")), text);
    // The three parts of the frame switch together: the hairline is visible exactly when glow and
    // brand border are not.
    QCOMPARE(shown(shot, QStringLiteral("tryGlow")), active);
    QCOMPARE(shown(shot, QStringLiteral("tryBorder")), active);
    QCOMPARE(shown(shot, QStringLiteral("tryHairline")), !active);
    // A chip missing from the dump counts as an empty text, so its absence shows up as a text
    // mismatch in the next check.
    const QString chipText = shot.hasItem(QStringLiteral("stateChipText"))
            ? ::text(shot, QStringLiteral("stateChipText"))
            : QString();
    QCOMPARE(chipText, chip);
    // Checked in every state, because the same chip also carries error messages, whose tags have
    // to stay visible.
    QCOMPARE(shot.item(QStringLiteral("stateChipText")).value(QStringLiteral("textFormat")),
             QStringLiteral("PlainText"));
}

// Here the whole shortcut stands in one cap, joined by plus signs, whereas hotkeyCaps expects a
// cap per key. No setting at all and an empty one are different inputs that must both lead to the
// default.
void TestOnboardingStepViews::tryItKeycap_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("title");

    QTest::newRow("nothing stored: the default") << QStringList() << "Alt+Leertaste";
    QTest::newRow("cleared") << QStringList{"--set", "shortcut_dictationPrimary="}
                             << "Alt+Leertaste";
    QTest::newRow("stored") << QStringList{"--set", "shortcut_dictationPrimary=Ctrl+Alt+F12"}
                            << "Ctrl+Alt+F12";
}

void TestOnboardingStepViews::tryItKeycap()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, title);

    const UiShot::Result shot = german(QStringLiteral("tryit"), settings);
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(text(shot, QStringLiteral("keycapText")), title);
}

// LANGUAGE lists preferences separated by colons. From en_GB:de English must win, as the first
// entry and regardless of its region. With ja alone nothing offered matches, and both the capsule
// and the texts fall back to German.
void TestOnboardingStepViews::languageCapsule_data()
{
    QTest::addColumn<QByteArray>("desktopLanguages");
    QTest::addColumn<QString>("capsule");
    QTest::addColumn<QString>("systemEntry");

    QTest::newRow("English desktop") << QByteArray("en_GB:de") << "English"
                                     << "System language";
    QTest::newRow("none of ours: German, texts too") << QByteArray("ja") << "Deutsch"
                                                     << "Systemsprache";
}

void TestOnboardingStepViews::languageCapsule()
{
    QFETCH(QByteArray, desktopLanguages);
    QFETCH(QString, capsule);
    QFETCH(QString, systemEntry);

    // The desktop's preferences as the snapshot tool reads them.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed first. LANG itself is
    // neutral, which leaves LANGUAGE as the one place that names a language.
    qputenv("LANG", "C.UTF-8");
    const QByteArray saved = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", desktopLanguages);
    // german() would fix the language, so this shot is run directly with --lang system. The list
    // is asked for in its open state because its entries are checked below.
    const UiShot::Result shot = UiShot::run(QStringLiteral("language-picker"),
                                            {QStringLiteral("--lang"), QStringLiteral("system"),
                                             QStringLiteral("--arg"), QStringLiteral("open=true")});
    // Put back before the first check, because a failing QCOMPARE returns from the function at
    // once and would skip it.
    qputenv("LANGUAGE", saved);
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(text(shot, QStringLiteral("languagePickerText")), capsule);
    QCOMPARE(shot.all(QStringLiteral("languageEntry_system")).size(), 1);
    // Nothing chosen: the system entry carries the tick, and only it.
    for (const char *language : {"system", "de", "en", "sl", "es", "fr", "it", "hr"})
        QCOMPARE(shown(shot, QStringLiteral("languageTick_") + QLatin1String(language)),
                 QLatin1String(language) == QLatin1String("system"));
    // Walks the whole dump instead of asking for entries by name, because their order is checked
    // too. The languages are listed under their own names, so only the system entry differs
    // between the two rows.
    QStringList entries;
    for (const QJsonValue &value : shot.items) {
        const QString name = value.toObject().value(QStringLiteral("objectName")).toString();
        if (name.startsWith(QLatin1String("languageEntry_")))
            entries.append(value.toObject().value(QStringLiteral("text")).toString());
    }
    QCOMPARE(entries,
             (QStringList{systemEntry, "Deutsch", "English", "Slovenščina", "Español", "Français",
                          "Italiano", "Hrvatski"}));
}

// QColor needs no GUI application, so a core application is enough here. The .moc file has to be
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOnboardingStepViews)
#include "TestOnboardingStepViews.moc"
