/*
 * Renders the rail, the feature demonstrations, the hero pane and the what's-new pane through
 * UiShot and checks the result in two ways. Most tests read positions, colours and texts from the
 * dumped items, while the background test looks at pixels of the image. Repeated parts such as
 * rail rows or chips are fetched as lists and matched by index, so those tests rely on the dump
 * keeping the drawing order. Refused arguments are tested as well: they must give an exit code of
 * 2, no image and a message naming the bad value.
 */
#include "UiShot.h"
#include "support/StringsTable.h"

#include "ui/onboarding/OnboardingPalette.h"
#include "ui/theme/Quib.h"

#include <QTest>

// The onboarding's rail, feature demonstrations and hero pane as the snapshot tool renders and
// dumps them.
class TestOnboardingViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void railStates_data();
    void railStates();
    void railWithoutPhases();
    void railBackground();
    void refusals_data();
    void refusals();
    void dictionaryWordsInOrder();
    void selectionShowsTheDefaultShortcut();
    void pillDrawings();
    void heroSteps_data();
    void heroSteps();
    void heroTitleRuns_data();
    void heroTitleRuns();
    void whatsNewShot_data();
    void whatsNewShot();
};

// The looks follow from the place of the active phase in the list: for discover, the third of
// five, two rows are done and two upcoming. If the active phase is not listed, the first row
// counts as active, as for welcome in "setup,ai". If it is listed twice, its first place counts,
// so "ai,setup,ai" gives one active row and two upcoming ones.
void TestOnboardingViews::railStates_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("phases");
    // One letter per row: d(one), a(ctive), u(pcoming).
    QTest::addColumn<QString>("looks");

    QTest::newRow("welcome") << "welcome"
                             << ""
                             << "auuuu";
    QTest::newRow("discover") << "discover"
                              << ""
                              << "ddauu";
    QTest::newRow("finish") << "finish"
                            << ""
                            << "dddda";
    QTest::newRow("active phase not listed") << "welcome"
                                             << "setup,ai"
                                             << "au";
    QTest::newRow("phase listed twice") << "ai"
                                        << "ai,setup,ai"
                                        << "auu";
}

void TestOnboardingViews::railStates()
{
    QFETCH(QString, phase);
    QFETCH(QString, phases);
    QFETCH(QString, looks);

    QStringList options{"--arg", "phase=" + phase};
    // The option is left out when the column is empty, because an empty "phases=" asks for a rail
    // without rows, as railWithoutPhases shows.
    if (!phases.isEmpty())
        options << "--arg"
                << "phases=" + phases;
    const UiShot::Result shot = UiShot::run(QStringLiteral("rail"), options);
    QCOMPARE(shot.exitCode, 0);
    const QList<QJsonObject> rows = shot.all(QStringLiteral("railRow"));
    QCOMPARE(rows.size(), looks.size());
    // One of each part per row, in the rows' order.
    auto part = [&](const char *name, int index) {
        return shot.all(QLatin1String(name)).value(index);
    };
    for (int index = 0; index < rows.size(); ++index) {
        const QJsonObject &row = rows.at(index);
        const QChar look = looks.at(index);
        const QString where = QStringLiteral("row %1").arg(index);
        QVERIFY2(row.value("height").toDouble() >= 40, qPrintable(where));

        // Active and upcoming nodes have the same sunken fill; the halo is what sets the active
        // one apart. The check mark goes with the done rows alone.
        const QJsonObject node = part("railNode", index);
        QCOMPARE(node.value("color").toString(),
                 UiShot::colourName(look == 'd' ? Quib::brandPrimary()
                                                : OnboardingPalette::bgSunken()));
        QCOMPARE(part("railCheck", index).value("visible").toBool(), look == 'd');
        QCOMPARE(part("railHalo", index).value("visible").toBool(), look == 'a');
        const QJsonObject label = part("railLabel", index);
        QCOMPARE(label.value("weight").toInt(), look == 'a' ? 600 : 400);
        QCOMPARE(label.value("color").toString(),
                 UiShot::colourName(look == 'd'           ? Quib::textSecondary()
                                            : look == 'a' ? Quib::textPrimary()
                                                          : Quib::textTertiary()));
        // The sub-label shows in upper case.
        const QJsonObject sub = part("railSub", index);
        QCOMPARE(sub.value("displayText").toString(), sub.value("text").toString().toUpper());

        // The connector: from the node's centre to the row's bottom, green only below done rows;
        // none below the last.
        const QJsonObject connector = part("railConnector", index);
        // The last row still has a connector in the dump, but a hidden one, so its geometry is not
        // checked.
        const bool last = index == rows.size() - 1;
        QCOMPARE(connector.value("visible").toBool(), !last);
        if (!last) {
            QCOMPARE(connector.value("color").toString(),
                     UiShot::colourName(look == 'd' ? Quib::brandMuted() : Quib::strokeHairline()));
            // With its start fixed at 11 and its end 18 above the row's bottom, the length follows
            // from the row: 40, the least height allowed above, leaves 40 - 11 - 18 = 11.
            QCOMPARE(connector.value("y").toDouble() - row.value("y").toDouble(), 11.0);
            QCOMPARE(connector.value("width").toDouble(), 1.5);
            // It ends where the 18 below the row begin.
            QCOMPARE(connector.value("y").toDouble() + connector.value("height").toDouble(),
                     row.value("y").toDouble() + row.value("height").toDouble() - 18);
        }
    }
}

// An empty list is a valid request and not a refusal: the rows go, while product name and badge
// stay.
void TestOnboardingViews::railWithoutPhases()
{
    const UiShot::Result shot = UiShot::run(QStringLiteral("rail"), {"--arg", "phases="});
    QCOMPARE(shot.exitCode, 0);
    QVERIFY(shot.all(QStringLiteral("railRow")).isEmpty());
    QCOMPARE(shot.item("railProductName").value("text").toString(), QStringLiteral("Vexlo"));
    QCOMPARE(shot.item("railProductName").value("fontFamily").toString(),
             QStringLiteral("DM Serif Display"));
    const QJsonObject badge = shot.item("railBadgeText");
    // text keeps the wording as translated and only displayText is in capitals, so the upper case
    // is a matter of display.
    QCOMPARE(badge.value("displayText").toString(), badge.value("text").toString().toUpper());
    // The badge sits at the bottom of the rail.
    QCOMPARE(badge.value("y").toDouble() + badge.value("height").toDouble(),
             shot.item("rail").value("height").toDouble() - 26);
}

void TestOnboardingViews::railBackground()
{
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("rail"), {"--arg", "phase=setup", "--size", "248x660"});
    QCOMPARE(shot.exitCode, 0);
    // Converted so that the pixels are read as plain ARGB values, whatever format the snapshot
    // has.
    const QImage image = shot.image.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(248, 660));
    const QRgb sunken = OnboardingPalette::bgSunken().rgba();
    // The points must be clear of text, nodes and connectors, so check them again when the layout
    // changes. Building a QColor from a QRgb ignores alpha, so both sides are compared as opaque
    // colours.
    for (const QPoint point : {QPoint(2, 2), QPoint(12, 330), QPoint(240, 600)})
        QCOMPARE(QColor(image.pixel(point)), QColor(sunken));
    // The separator along the right edge is lighter than the rail.
    QVERIFY(qRed(image.pixel(247, 330)) > qRed(sunken));
}

// One bad entry is enough: "welcome,later" is refused as a whole, and the message quotes just
// "later". Steps given by number count from 0, so with 13 steps the last valid one is 12. A
// version must match in full: 0.1 is refused although 0.1.0 has notes.
void TestOnboardingViews::refusals_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("named");

    QTest::newRow("unknown phase") << "rail"
                                   << "phases=welcome,later"
                                   << "\"later\"";
    QTest::newRow("unknown feature") << "feature"
                                     << "feature=magic"
                                     << "\"magic\"";
    QTest::newRow("unknown step") << "hero"
                                  << "step=intro"
                                  << "\"intro\"";
    QTest::newRow("step past the last") << "onboarding"
                                        << "step=13"
                                        << "\"13\"";
    QTest::newRow("version without notes") << "whatsnew"
                                           << "version=0.1"
                                           << "\"0.1\"";
}

void TestOnboardingViews::refusals()
{
    QFETCH(QString, component);
    QFETCH(QString, argument);
    QFETCH(QString, named);

    const UiShot::Result shot = UiShot::run(component, {"--arg", argument});
    QCOMPARE(shot.exitCode, 2);
    QVERIFY(shot.image.isNull());
    // The tool's whole error output is printed on failure, since the quoted word alone would not
    // tell what went wrong.
    QVERIFY2(shot.errorOutput.contains(named), qPrintable(shot.errorOutput));
}

void TestOnboardingViews::dictionaryWordsInOrder()
{
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("feature"), {"--arg", "feature=dictionary"});
    QCOMPARE(shot.exitCode, 0);
    QStringList words;
    // Starting below zero lets a first word at the very top pass. Each word must then lie lower
    // than the one before, which rules out two words side by side.
    double previousY = -1;
    for (const QJsonObject &word : shot.all(QStringLiteral("dictionaryWord"))) {
        words.append(word.value("text").toString());
        QVERIFY(word.value("y").toDouble() > previousY);
        previousY = word.value("y").toDouble();
    }
    // Also catches a dump without any words, for which the loop above would check nothing.
    QCOMPARE(words, QStringList({"Vexlo", "Kovač", "Ghostty", "Deutsche Bahn", "Silero-VAD"}));
}

void TestOnboardingViews::selectionShowsTheDefaultShortcut()
{
    // A different shortcut is stored on purpose: the demonstration must go on showing the default
    // Alt+Shift+T and not the user's Ctrl+Y.
    const UiShot::Result shot = UiShot::run(QStringLiteral("feature"),
                                            {"--arg", "feature=selection", "--lang", "de", "--set",
                                             "shortcut_translateSelection=Ctrl+Y"});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.item("selectionShortcut").value("text").toString(), QStringLiteral("Alt+Shift+T"));
    // U+2325 is the option key's sign on Mac keyboards; no text of the pane may contain it, as the
    // key is spelled out as Alt.
    for (const QJsonValue &value : shot.items)
        QVERIFY(!value.toObject().value("text").toString().contains(QChar(0x2325)));
    // The translation wraps at its natural height, never cut.
    const QJsonObject translation = shot.item("selectionTranslation");
    // More than one line is required first, because only a text that has to wrap says something
    // about wrapping.
    QVERIFY(translation.value("lineCount").toInt() > 1);
    QCOMPARE(translation.value("truncated").toBool(), false);
}

void TestOnboardingViews::pillDrawings()
{
    const UiShot::Result shot = UiShot::run(QStringLiteral("feature"), {"--arg", "feature=pill"});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.item("pillStop").value("color").toString(),
             UiShot::colourName(Quib::statusError()));
    QCOMPARE(shot.item("pillStop").value("width").toDouble(), 26.0);
    const QList<QJsonObject> bars = shot.all(QStringLiteral("waveformBar"));
    // The number of bars is fixed before the loop, so the index stays within the list of heights
    // below.
    QCOMPARE(bars.size(), 9);
    // Frozen at their start: every bar at rest, 40 % of its height.
    const QList<double> heights{6, 12, 18, 22, 18, 12, 7, 14, 10};
    // The list holds full heights, so the first bar is expected at 0.4 * 6 = 2.4 and the tallest
    // at 0.4 * 22 = 8.8. A snapshot taken while the bars move would not give repeatable values.
    for (int index = 0; index < bars.size(); ++index)
        QCOMPARE(bars.at(index).value("height").toDouble(), 0.4 * heights.at(index));
    QCOMPARE(shot.item("pillBars").value("width").toDouble(), 51.0);
    QVERIFY(shot.hasItem("pillResting"));
    const QJsonObject caption = shot.item("pillIdleCaption");
    QCOMPARE(caption.value("displayText").toString(), caption.value("text").toString().toUpper());
}

// Mark and title do not scale together: welcome has the larger mark with the smaller title, done
// the reverse. The German row makes sure that the language changes neither size.
void TestOnboardingViews::heroSteps_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("markSize");
    QTest::addColumn<int>("titleSize");

    QTest::newRow("welcome") << "welcome"
                             << "en" << 66.0 << 48;
    QTest::newRow("done") << "done"
                          << "en" << 60.0 << 60;
    QTest::newRow("done, German") << "done"
                                  << "de" << 60.0 << 60;
}

void TestOnboardingViews::heroSteps()
{
    QFETCH(QString, step);
    QFETCH(QString, language);
    QFETCH(double, markSize);
    QFETCH(int, titleSize);

    const UiShot::Result shot =
            UiShot::run(QStringLiteral("hero"), {"--arg", "step=" + step, "--lang", language});
    QCOMPARE(shot.exitCode, 0);
    const QJsonObject mark = shot.item("heroMark");
    QCOMPARE(mark.value("width").toDouble(), markSize);
    QCOMPARE(mark.value("height").toDouble(), markSize);
    QCOMPARE(shot.item("heroTitle").value("pixelSize").toInt(), titleSize);
    QCOMPARE(shot.item("heroTitle").value("fontFamily").toString(),
             QStringLiteral("DM Serif Display"));
    // The mark stands centred in the pane.
    const QJsonObject hero = shot.item("hero");
    // Compares centres, taking the pane to start at x = 0: in a pane 600 wide, a mark of 66 has to
    // start at 267, as 267 + 33 = 300.
    QCOMPARE(mark.value("x").toDouble() + markSize / 2, hero.value("width").toDouble() / 2);
    // Leads are never cut.
    QCOMPARE(shot.item("heroLead").value("truncated").toBool(), false);

    const QList<QJsonObject> chips = shot.all(QStringLiteral("doneChip"));
    const QList<QJsonObject> chipTexts = shot.all(QStringLiteral("doneChipText"));
    const QList<QJsonObject> symbols = shot.all(QStringLiteral("doneChipSymbol"));
    // Chips and hint belong to the done step alone. For any other step their absence is the whole
    // check, so the function ends here.
    if (step != QLatin1String("done")) {
        QVERIFY(chips.isEmpty());
        QVERIFY(!shot.hasItem("settingsHint"));
        return;
    }
    QCOMPARE(chips.size(), 4);
    QCOMPARE(chipTexts.size(), 4);
    for (int index = 0; index < 4; ++index) {
        // The first three chips have the brand look and the fourth the neutral one, so their order
        // matters here.
        const bool ok = index < 3;
        QCOMPARE(chips.at(index).value("color").toString(),
                 UiShot::colourName(ok ? Quib::brandFaint() : Quib::surfaceCard()));
        QCOMPARE(chipTexts.at(index).value("color").toString(),
                 UiShot::colourName(ok ? Quib::brandBright() : Quib::textTertiary()));
        QVERIFY(!chipTexts.at(index).value("text").toString().isEmpty());
    }
    QVERIFY(shot.hasItem("settingsHint"));
    QVERIFY(!shot.item("settingsHint").value("text").toString().isEmpty());
    QCOMPARE(symbols.size(), 4);
}

// In the second row the title has no markers, so its tags must arrive escaped inside one run of
// the normal text colour.
void TestOnboardingViews::heroTitleRuns_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("markup");

    QTest::newRow("brand word") << "Ein «Wort» hier"
                                << "<font color=\"#ff2eab73\">Wort</font>";
    QTest::newRow("markup stays text") << "a<b>c"
                                       << "<font color=\"#f5ffffff\">a&lt;b&gt;c</font>";
}

void TestOnboardingViews::heroTitleRuns()
{
    QFETCH(QString, title);
    QFETCH(QString, markup);

    const UiShot::Result shot = UiShot::run(QStringLiteral("hero"), {"--arg", "title=" + title});
    QCOMPARE(shot.exitCode, 0);
    const QJsonObject heroTitle = shot.item("heroTitle");
    // The title is shown as markup, since the brand word needs its font element. That is why the
    // texts inside have to be escaped.
    QCOMPARE(heroTitle.value("textFormat").toString(), QStringLiteral("StyledText"));
    // Looks for one run within the markup, so the runs around the brand word are not compared.
    QVERIFY2(heroTitle.value("text").toString().contains(markup),
             qPrintable(heroTitle.value("text").toString()));
}

void TestOnboardingViews::whatsNewShot_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("rows");

    QTest::newRow("three items") << "0.1.0" << 3;
    QTest::newRow("one item") << "0.0.24" << 1;
    QTest::newRow("four items") << "0.0.20" << 4;
}

void TestOnboardingViews::whatsNewShot()
{
    QFETCH(QString, version);
    QFETCH(int, rows);

    // The expected texts come from the same table as the shown ones, so a changed wording does not
    // break the test. A key without an entry stands for itself. The shot is run without --lang and
    // has to come out in English.
    const StringsTable english = StringsTable::load(QStringLiteral(
            VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle/en.lproj/Localizable.strings"));
    const auto text = [&english](const QString &key) { return english.value(key).value_or(key); };
    const UiShot::Result shot =
            UiShot::run(QStringLiteral("whatsnew"), {"--arg", "version=" + version});
    QCOMPARE(shot.exitCode, 0);
    QCOMPARE(shot.image.size(), QSize(560, 640));
    QCOMPARE(shot.item("eyebrowText").value("text").toString(),
             text(QStringLiteral("whatsnew.eyebrow")) + " " + version);

    // The rows in the catalogue's order, 16 apart, within the 430 of the list.
    const QString prefix = "whatsnew.v" + QString(version).replace('.', '_');
    const QList<QJsonObject> titles = shot.all(QStringLiteral("whatsNewItemTitle"));
    const QList<QJsonObject> row = shot.all(QStringLiteral("whatsNewRow"));
    // Both lists must have the expected length before the loop indexes them.
    QCOMPARE(titles.size(), rows);
    QCOMPARE(row.size(), rows);
    for (int index = 0; index < rows; ++index) {
        // The items are numbered from 1 in the keys, but from 0 in the lists.
        QCOMPARE(titles.at(index).value("text").toString(),
                 text(prefix + QStringLiteral(".i%1.title").arg(index + 1)));
        QCOMPARE(row.at(index).value("width").toDouble(), 430.0);
        // The gap runs from the lower edge of one row to the upper edge of the next: a row at 100
        // that is 60 high puts the next one at 176.
        if (index > 0)
            QCOMPARE(row.at(index).value("y").toDouble()
                             - (row.at(index - 1).value("y").toDouble()
                                + row.at(index - 1).value("height").toDouble()),
                     16.0);
    }
    // No item text is cut off: each keeps the height of its lines.
    for (const QJsonObject &itemText : shot.all(QStringLiteral("whatsNewItemText")))
        QVERIFY(!itemText.value("truncated").toBool());

    const QJsonObject button = shot.item("dismissButton");
    QCOMPARE(button.value("text").toString(), text(QStringLiteral("whatsnew.cta")));
    // The width may grow with the label but not fall below 140 plus 18 on either side, which is
    // 176.
    QVERIFY(button.value("width").toDouble() >= 140 + 2 * 18);
    // The button hangs from the bottom of the 640 high pane, ending at 606, and its centre is at
    // half of the 560 width, so a longer label must widen it evenly to both sides.
    QCOMPARE(button.value("y").toDouble() + button.value("height").toDouble(), 640.0 - 34);
    QCOMPARE(button.value("x").toDouble() + button.value("width").toDouble() / 2, 280.0);
}

// QTEST_MAIN chooses the application class by the Qt modules in use, unlike the core application
// of the step-view tests.
QTEST_MAIN(TestOnboardingViews)
#include "TestOnboardingViews.moc"
