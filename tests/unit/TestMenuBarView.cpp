/*
 * Renders the menu-bar popover with the snapshot tool and checks the picture and the items it
 * reports. Each case passes a recording state and further options to UiShot::run(), then looks at
 * the exit code, the size of the image and the properties of items found by name. Expected wording
 * is read from the shipped strings tables, so most of these checks follow a changed translation by
 * themselves. Options the tool does not know must end in an error and no image.
 */
#include "UiShot.h"
#include "support/StringsTable.h"

#include <QTest>

namespace {

// Loads the table straight from the source tree, without the application's own lookup, so the
// expected text does not depend on the code under test. A missing key gives a null string and not
// the key.
QString text(const char *language, const char *key)
{
    const QString table = QStringLiteral(VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle/")
            + QString::fromLatin1(language) + QStringLiteral(".lproj/Localizable.strings");
    return StringsTable::load(table).value(QString::fromLatin1(key)).value_or(QString());
}

// A report without a "visible" value reads as false, so this also serves to check that a section
// is absent.
bool shown(const UiShot::Result &shot, const char *name)
{
    return shot.item(QString::fromLatin1(name)).value("visible").toBool();
}

} // namespace

// The menu-bar popover as the snapshot tool renders it.
class TestMenuBarView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void neverAskedMicrophoneDisablesTheButton()
    {
        const UiShot::Result shot =
                UiShot::run(QStringLiteral("menubar"),
                            {"--state", "idle", "--arg", "mic=unknown", "--lang", "en"});
        QCOMPARE(shot.exitCode, 0);
        QCOMPARE(shot.image.width(), 288);
        const QJsonObject button = shot.item(QStringLiteral("recordButton"));
        QCOMPARE(button.value("enabled").toBool(), false);
        // The opacity is checked besides the enabled flag because the button must also look
        // disabled.
        QCOMPARE(button.value("effectiveOpacity").toDouble(), 0.4);
        QVERIFY(shown(shot, "micPermissionRow"));
        // The row takes its title from the text for a denied microphone, although the state passed
        // in is unknown.
        QCOMPARE(shot.item(QStringLiteral("micPermissionTitle")).value("text").toString(),
                 text("en", "error.mic.denied"));
        QCOMPARE(shot.item(QStringLiteral("micPermissionHint")).value("text").toString(),
                 text("en", "menubar.permission.mic.hint"));
        QVERIFY(shown(shot, "micPermissionChevron"));
        QCOMPARE(shot.item(QStringLiteral("recordKeyCapLabel")).value("text").toString(),
                 QStringLiteral("Alt+Space"));
    }

    void errorShowsItsMessageAsText()
    {
        // Contains markup on purpose: shown as rich text, the tags would vanish and the word would
        // turn italic.
        const QString message = QStringLiteral("<i>Mikrofon</i> belegt");
        const UiShot::Result shot =
                UiShot::run(QStringLiteral("menubar"),
                            {"--state", "error", "--arg", QStringLiteral("message=") + message,
                             "--arg", "mic=granted", "--lang", "de"});
        QCOMPARE(shot.exitCode, 0);
        const QJsonObject label = shot.item(QStringLiteral("statusLabel"));
        QCOMPARE(label.value("text").toString(), message);
        // The text property keeps the tags whichever way they are drawn, so only the format shows
        // that they appear literally.
        QCOMPARE(label.value("textFormat").toString(), QStringLiteral("PlainText"));
        QCOMPARE(shot.item(QStringLiteral("statusIndicator")).value("color").toString(),
                 QStringLiteral("#FFFFB340"));
        QCOMPARE(shot.item(QStringLiteral("recordIcon")).value("color").toString(),
                 QStringLiteral("#FFFFB340"));
        QCOMPARE(shot.item(QStringLiteral("recordLabel")).value("text").toString(),
                 text("de", "menubar.record.retry"));
        // An error does not block the button, which offers a retry as long as the microphone is
        // granted.
        QVERIFY(shot.item(QStringLiteral("recordButton")).value("enabled").toBool());
        QVERIFY(!shown(shot, "micPermissionRow"));
    }

    // The sections present, and the popover's height following them.
    void sectionsComeAndGo_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<bool>("taller"); // than the plain popover

        // The baseline row: its options equal those of the plain popover it is measured against,
        // so the heights must match.
        QTest::newRow("plain") << QStringList{"--state", "idle"} << QStringList{"languageRow"}
                               << QStringList{"micPermissionRow", "parakeetRow", "styleRow",
                                              "lastTranscriptSection", "statusHalo"}
                               << false;
        QTest::newRow("recording, with style and transcript")
                << QStringList{"--state",  "recording", "--arg",
                               "llm=true", "--arg",     "transcript=Guten Morgen"}
                << QStringList{"styleRow", "lastTranscriptSection", "statusHalo"}
                << QStringList{"micPermissionRow", "parakeetRow"} << true;
        // Untrimmed: white space is a transcript.
        QTest::newRow("transcript of spaces")
                << QStringList{"--state", "idle", "--arg", "transcript=   "}
                << QStringList{"lastTranscriptSection"} << QStringList{} << true;
        // The spinner belongs to the download alone. The next row keeps the parakeet row after a
        // failure but expects no spinner.
        QTest::newRow("parakeet downloading")
                << QStringList{"--state", "idle", "--arg", "parakeet=downloading"}
                << QStringList{"parakeetRow", "parakeetSpinner"} << QStringList{} << true;
        QTest::newRow("parakeet failed")
                << QStringList{"--state", "idle", "--arg", "parakeet=failed"}
                << QStringList{"parakeetRow"} << QStringList{"parakeetSpinner"} << true;
        // The same download as above, but with another provider stored, so the row stays hidden
        // and the popover gains no height.
        QTest::newRow("another recogniser") << QStringList{"--state", "idle",
                                                           "--arg",   "parakeet=downloading",
                                                           "--set",   "stt_provider=whisper-cli"}
                                            << QStringList{} << QStringList{"parakeetRow"} << false;
    }

    void sectionsComeAndGo()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Rendered anew for each row, so both heights come from the same tool and machine and no
        // fixed pixel height is needed.
        const UiShot::Result plain = UiShot::run(QStringLiteral("menubar"), {"--state", "idle"});
        const UiShot::Result shot = UiShot::run(QStringLiteral("menubar"), options);
        QCOMPARE(shot.exitCode, 0);
        QCOMPARE(shot.image.width(), 288);
        for (const QString &name : present)
            QVERIFY2(shown(shot, name.toLatin1().constData()), qPrintable(name));
        for (const QString &name : absent)
            QVERIFY2(!shown(shot, name.toLatin1().constData()), qPrintable(name));
        QFETCH(bool, taller);
        // With taller false this only demands that the popover has not grown.
        QCOMPARE(shot.image.height() > plain.image.height(), taller);
        // Applies to the one row with a transcript of spaces, where a visible section alone would
        // not show that the text was left untrimmed.
        if (options.contains(QStringLiteral("transcript=   ")))
            QCOMPARE(shot.item(QStringLiteral("lastTranscript")).value("text").toString(),
                     QStringLiteral("   "));
    }

    void styleListOpensInsideThePopover()
    {
        const UiShot::Result shot =
                UiShot::run(QStringLiteral("menubar"),
                            {"--state", "idle", "--arg", "llm=true", "--set",
                             "dictation_style=formal", "--click", "stylePicker", "--lang", "de"});
        QCOMPARE(shot.exitCode, 0);
        QCOMPARE(shot.item(QStringLiteral("stylePickerLabel")).value("text").toString(),
                 text("de", "style.formal"));
        // Starts below zero so that a first entry at y = 0 still passes the comparison.
        double previousY = -1;
        for (const char *style : {"none", "formal", "casual", "code", "humanized"}) {
            const QJsonObject entry = shot.item(QStringLiteral("styleOption_") + style);
            QVERIFY2(entry.value("visible").toBool(), style);
            // The key is made from the entry's name, so "formal" is compared with the text of
            // style.formal.
            QCOMPARE(entry.value("text").toString(),
                     text("de", (QByteArray("style.") + style).constData()));
            // Each entry must lie strictly below the one before, so the order of the names in the
            // loop is the order expected on screen.
            QVERIFY(entry.value("y").toDouble() > previousY);
            // The lower edge of each entry must lie within the image, because a list reaching past
            // the popover would be cut off.
            QVERIFY(entry.value("y").toDouble() + entry.value("height").toDouble()
                    <= shot.image.height());
            previousY = entry.value("y").toDouble();
        }
    }

    void versionLineStaysOnOneLine()
    {
        const UiShot::Result shot = UiShot::run(QStringLiteral("menubar"), {"--state", "idle"});
        const QJsonObject version = shot.item(QStringLiteral("versionLine"));
        QVERIFY(version.value("text").toString().startsWith(QLatin1String("Vexlo ")));
        // The line count comes from the laid-out label, so this fails when the version text wraps
        // at the popover's width.
        QCOMPARE(version.value("lineCount").toInt(), 1);
    }

    // Each row holds one value the tool must not accept. "llm=yes" is among them because the
    // switch is not read loosely: the cases above write it as true.
    void refusesWhatItCannotShow_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("state") << QStringList{"--state", "sleeping"};
        QTest::newRow("microphone") << QStringList{"--arg", "mic=maybe"};
        QTest::newRow("readiness") << QStringList{"--arg", "parakeet=soon"};
        QTest::newRow("llm") << QStringList{"--arg", "llm=yes"};
    }

    void refusesWhatItCannotShow()
    {
        QFETCH(QStringList, options);
        const UiShot::Result shot = UiShot::run(QStringLiteral("menubar"), options);
        // The exact code is compared, so a crash or some other failure does not pass for a
        // refusal.
        QCOMPARE(shot.exitCode, 2);
        // A refused option must not leave a picture of some default state behind, which could be
        // taken for the one asked for.
        QVERIFY(shot.image.isNull());
    }
};

QTEST_GUILESS_MAIN(TestMenuBarView)
#include "TestMenuBarView.moc"
