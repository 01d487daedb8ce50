// The recording pill's view in each state, as the snapshot tool renders it over a dictation
// standing in that state.
#include "UiShot.h"

#include <QColor>
#include <QJsonArray>
#include <QTest>

namespace {

// A spot below the main pill where only the glow (and the pill's shadow) is drawn.
const QPoint belowThePill(164, 128);

// Joins symbol name and colour so that one comparison covers both, as in "checkmark #FFFFFFFF".
// The colour is written with alpha first. A key that is absent reads as an empty string and so
// fails the comparison.
QString symbolOf(const QJsonObject &item)
{
    return item.value("symbol").toString() + QLatin1Char(' ') + item.value("color").toString();
}

} // namespace

// Each test renders the pill once with UiShot::run and reads two things from the result: pixels of
// the image and the properties of named items. The exit code is compared first because a failed
// QCOMPARE leaves the slot, so nothing is read from a run that failed.
class TestFloatingPillView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordingShowsTheWaveformInAGreenGlow()
    {
        const UiShot::Result shot = UiShot::run(
                QStringLiteral("pill"), {"--state", "recording", "--device", "USB Headset"});
        QCOMPARE(shot.exitCode, 0);
        // The sample points in this class are fixed pixels and depend on this size: x 164 is the
        // middle of 328. A new window size means choosing them again.
        QCOMPARE(shot.image.size(), QSize(328, 148));
        const QColor glow = shot.image.pixelColor(belowThePill);
        // The hue of a nearly transparent pixel is unreliable, so the glow must have some strength
        // before its colour is judged.
        QVERIFY2(glow.alpha() > 20, qPrintable(glow.name(QColor::HexArgb)));
        // Only the hue is compared, which leaves brightness and opacity free. #2EAB73 has hue 153,
        // so 145 to 161 passes. The plain difference does not wrap at 360, which is fine for a hue
        // this far from red.
        QVERIFY2(qAbs(glow.hsvHue() - QColor(0x2EAB73).hsvHue()) <= 8,
                 qPrintable(glow.name(QColor::HexArgb)));

        // One height per bar, from bar 0 to bar 10. The row is not a mirror image: bar 2 is 16
        // high and bar 8 is 14. toInt() gives 0 for a number that isn't whole, so a fractional
        // height fails too.
        const QList<int> heights{5, 10, 16, 22, 18, 24, 18, 22, 14, 9, 5};
        for (int index = 0; index < heights.size(); ++index)
            QCOMPARE(shot.item(QStringLiteral("waveformBar%1").arg(index)).value("height").toInt(),
                     heights.at(index));
        // Together with the loop this fixes the number of bars at eleven.
        QVERIFY(!shot.hasItem(QStringLiteral("waveformBar11")));
        QCOMPARE(shot.item(QStringLiteral("badgeDotFill")).value("color").toString(),
                 QStringLiteral("#FFFF6259"));
        QCOMPARE(shot.item(QStringLiteral("badgeText")).value("text").toString(),
                 QStringLiteral("REC"));
        QCOMPARE(symbolOf(shot.item(QStringLiteral("actionSymbol"))),
                 QStringLiteral("checkmark #FFFFFFFF"));
        QCOMPARE(shot.item(QStringLiteral("actionFill")).value("gradient").toArray(),
                 QJsonArray({QJsonObject{{"position", 0}, {"color", "#FF34C788"}},
                             QJsonObject{{"position", 1}, {"color", "#FF1F8E5C"}}}));

        // The microphone pill above it, its bottom 8 above the main pill's top.
        const QJsonObject micPill = shot.item(QStringLiteral("micDevicePill"));
        QVERIFY(micPill.value("visible").toBool());
        QCOMPARE(shot.item(QStringLiteral("micDeviceName")).value("text").toString(),
                 QStringLiteral("Microphone: USB Headset"));
        const QJsonObject mainPill = shot.item(QStringLiteral("mainPill"));
        // The pill's bottom edge is at 118, which is 30 above the bottom of the 148 high image and
        // 10 above the glow's sample point.
        QCOMPARE(mainPill.value("y").toDouble() + mainPill.value("height").toDouble(), 118.0);
        // y grows downwards, so this asks for a gap of at least 8; a wider one passes as well.
        QVERIFY(micPill.value("y").toDouble() + micPill.value("height").toDouble()
                <= mainPill.value("y").toDouble() - 8);
    }

    void commandRecordingPreviewsTheSelection()
    {
        const UiShot::Result shot = UiShot::run(QStringLiteral("pill"), {"--state", "command"});
        QCOMPARE(shot.exitCode, 0);
        const QColor glow = shot.image.pixelColor(belowThePill);
        // #C7A1FF has hue 264, so 256 to 272 passes and the green of a plain recording can't.
        QVERIFY2(qAbs(glow.hsvHue() - QColor(0xC7A1FF).hsvHue()) <= 8,
                 qPrintable(glow.name(QColor::HexArgb)));
        // The preview stops after four words and adds three ordinary dots, not the single ellipsis
        // character that a cut error message ends in.
        QCOMPARE(shot.item(QStringLiteral("selectionPreview")).value("text").toString(),
                 QStringLiteral("one two three four..."));
        QCOMPARE(symbolOf(shot.item(QStringLiteral("commandSymbol"))),
                 QStringLiteral("wand.and.stars #FFC7A1FF"));
        QCOMPARE(shot.item(QStringLiteral("badgeText")).value("text").toString(),
                 QStringLiteral("COMMAND"));
        // The waveform must be absent from the reported items, not merely hidden.
        QVERIFY(!shot.hasItem(QStringLiteral("waveform")));
    }

    void transcribingShowsThreeDotsInAFaintWhiteGlow()
    {
        const UiShot::Result shot =
                UiShot::run(QStringLiteral("pill"), {"--state", "transcribing"});
        QCOMPARE(shot.exitCode, 0);
        for (int index = 0; index < 3; ++index)
            QVERIFY(shot.hasItem(QStringLiteral("transcribingDot%1").arg(index)));
        QVERIFY(!shot.hasItem(QStringLiteral("transcribingDot3")));
        // Not yet animated: the dots stand at a quarter.
        QCOMPARE(shot.item(QStringLiteral("transcribingDot0")).value("opacity").toDouble(), 0.25);
        // Sampled higher up than the coloured glows. The saturation runs from 0 to 255, so a value
        // below 20 means almost no colour, and the alpha limits keep the glow present but faint.
        const QColor glow = shot.image.pixelColor(QPoint(164, 54));
        QVERIFY2(glow.alpha() > 0 && glow.alpha() < 50 && glow.hsvSaturation() < 20,
                 qPrintable(glow.name(QColor::HexArgb)));
        // Unlike the waveform, this item is checked by its flag. A missing flag also reads as
        // false.
        QVERIFY(!shot.item(QStringLiteral("micDevicePill")).value("visible").toBool());
    }

    void processingNamesWhatHappens_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("symbol");

        // Both a selection and a target language are given, and the command symbol must win. The
        // target counts only without a selection, and with neither the clean-up symbol is shown.
        QTest::newRow("command") << QStringList{"--selection", "markiert", "--target", "fr"}
                                 << "wand.and.stars #FFC7A1FF";
        QTest::newRow("translation") << QStringList{"--target", "fr"} << "globe #FF409CFF";
        QTest::newRow("clean-up") << QStringList{} << "sparkles #FF7C8AFF";
    }

    void processingNamesWhatHappens()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, symbol);
        const UiShot::Result shot =
                UiShot::run(QStringLiteral("pill"), QStringList{"--state", "processing"} + options);
        QCOMPARE(shot.exitCode, 0);
        QCOMPARE(symbolOf(shot.item(QStringLiteral("statusSymbol"))), symbol);
        // The action button is the same in all three rows; only the status symbol depends on the
        // options.
        QCOMPARE(symbolOf(shot.item(QStringLiteral("actionSymbol"))),
                 QStringLiteral("ellipsis #FFFFFFFF"));
    }

    void injectingShowsAGreenCheckmark()
    {
        // The label is expected in German because of the language option. The tests that pass no
        // language expect English labels such as REC.
        const UiShot::Result shot =
                UiShot::run(QStringLiteral("pill"), {"--state", "injecting", "--lang", "de"});
        QCOMPARE(shot.exitCode, 0);
        QCOMPARE(symbolOf(shot.item(QStringLiteral("statusSymbol"))),
                 QStringLiteral("checkmark #FF2EAB73"));
        QCOMPARE(shot.item(QStringLiteral("statusLabel")).value("text").toString(),
                 QStringLiteral("Text wird eingefügt"));
    }

    void errorShowsTheMessageAsPlainText()
    {
        // The message holds markup because error texts can contain anything. Displayed as rich
        // text, the tags would vanish and leave a bold word, so the laid out text and the format
        // are checked besides the text itself.
        const UiShot::Result shot = UiShot::run(QStringLiteral("pill"),
                                                {"--state", "error", "--message", "<b>belegt</b>"});
        QCOMPARE(shot.exitCode, 0);
        const QJsonObject message = shot.item(QStringLiteral("errorMessage"));
        QCOMPARE(message.value("text").toString(), QStringLiteral("<b>belegt</b>"));
        QCOMPARE(message.value("displayText").toString(), QStringLiteral("<b>belegt</b>"));
        QCOMPARE(message.value("textFormat").toString(), QStringLiteral("PlainText"));
        QCOMPARE(symbolOf(shot.item(QStringLiteral("errorSymbol"))),
                 QStringLiteral("exclamationmark.triangle.fill #FFFFB340"));
        QCOMPARE(symbolOf(shot.item(QStringLiteral("actionSymbol"))),
                 QStringLiteral("xmark #FFFFFFFF"));
        // The second stop is partly transparent: its alpha C7 is 199 of 255, about 78 percent.
        QCOMPARE(shot.item(QStringLiteral("actionFill")).value("gradient").toArray(),
                 QJsonArray({QJsonObject{{"position", 0}, {"color", "#FFFF6259"}},
                             QJsonObject{{"position", 1}, {"color", "#C7FFB340"}}}));
    }

    void aLongErrorShrinksThenIsCut()
    {
        const QString message = QStringLiteral("Das Mikrofon ist von einer anderen Anwendung "
                                               "belegt und kann nicht genutzt werden");
        const UiShot::Result shot =
                UiShot::run(QStringLiteral("pill"), {"--state", "error", "--message", message});
        QCOMPARE(shot.exitCode, 0);
        const QJsonObject text = shot.item(QStringLiteral("errorMessage"));
        // The order matters: the font shrinks to 9 pixels first, and only what still does not fit
        // on the one line is cut, ending in the ellipsis character U+2026.
        QCOMPARE(text.value("pixelSize").toInt(), 9);
        QCOMPARE(text.value("lineCount").toInt(), 1);
        QVERIFY(text.value("truncated").toBool());
        QVERIFY(text.value("displayText").toString().endsWith(QChar(0x2026)));
        const QJsonObject status = shot.item(QStringLiteral("statusContent"));
        // The right edge of the text must stay within its container. This needs both x values in
        // the same coordinate system.
        QVERIFY(text.value("x").toDouble() + text.value("width").toDouble()
                <= status.value("x").toDouble() + status.value("width").toDouble());
    }

    void idleIsADimPillAlone()
    {
        const UiShot::Result shot = UiShot::run(QStringLiteral("pill"), {"--state", "idle"});
        QCOMPARE(shot.exitCode, 0);
        const QJsonObject idle = shot.item(QStringLiteral("idlePill"));
        QCOMPARE(idle.value("effectiveOpacity").toDouble(), 0.4);
        // The bottom edge is at 118 again, the same as the main pill's, so both stand on one line.
        QCOMPARE(idle.value("y").toDouble() + idle.value("height").toDouble(), 148.0 - 30);
        QCOMPARE(idle.value("width").toDouble(), 64.0);
        // These must not exist at all in the idle state, which is stricter than being invisible.
        for (const char *name : {"aura", "mainPill", "micDevicePill", "actionButton"})
            QVERIFY2(!shot.hasItem(QLatin1String(name)), name);
        QVERIFY(shot.hasItem(QStringLiteral("idlePip2")));
        // Nothing drawn above it.
        QCOMPARE(shot.image.pixelColor(QPoint(164, 60)).alpha(), 0);
    }

    void withoutACompositorNothingGlows()
    {
        const UiShot::Result shot = UiShot::run(QStringLiteral("pill"),
                                                {"--state", "recording", "--compositor", "false"});
        QCOMPARE(shot.exitCode, 0);
        QVERIFY(!shot.item(QStringLiteral("aura")).value("visible").toBool());
        // The pill's shadow would reach this spot too, so a fully transparent pixel means that
        // neither glow nor shadow is drawn.
        QCOMPARE(shot.image.pixelColor(belowThePill).alpha(), 0);
        // Something must still be drawn 26 above the pill's bottom edge. Without this check an
        // empty image would pass the one before.
        QVERIFY(shot.image.pixelColor(QPoint(164, 92)).alpha() > 0);
    }
};

// This process only reads colours and pixels from a finished image, which works without a GUI
// application.
QTEST_GUILESS_MAIN(TestFloatingPillView)
#include "TestFloatingPillView.moc"
