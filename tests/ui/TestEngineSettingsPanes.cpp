// The panes of the dictation engine's settings in the dashboard's settings: dictation, voice
// commands, clean-up and integrations. Each control writes the key and value its reader reads,
// shows the registered default while nothing is stored, follows a write made elsewhere and
// refuses what its reader could not use.
#include "LoopbackHttpServer.h"
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "core/net/InboxClient.h"
#include "core/shell/DefaultsMigrator.h"
#include "core/translation/TranslateIntent.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"
#include "ui/settings/SettingsForms.h"

#include <QFileInfo>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// Each test runs against a new settings window but the same process-wide settings store. A test
// drives the controls by item name, then compares what the store holds with what the pane shows.
// Writes are awaited with the QTRY macros, and plain QCOMPARE follows where an earlier wait has
// already settled the state.
class TestEngineSettingsPanes : public QObject
{
    Q_OBJECT

private:
    // Built in init() and destroyed in cleanup(). The helpers below dereference it without a
    // check, so they may be called only between the two.
    std::unique_ptr<SettingsWindow> m_window;
    // Stands in for the host the models come from. It is started once for all tests, and init()
    // hands its address to each window.
    LoopbackHttpServer m_server;
    // Lists the windows on the desktop; cleanup() uses it to wait until the last test's window is
    // really gone.
    DesktopWindows m_desktop;
    // The settings keys that init() removes before each test. A test that writes a further key
    // must add it here, or its value carries over into the tests that follow.
    QStringList m_keys;
    // What pactl printed when the source was loaded, which is what unload-module takes. Empty
    // means there is nothing to unload.
    QString m_sourceModule;
    // Holds the pipe file behind the test's sound source; the folder is deleted together with this
    // object.
    QTemporaryDir m_fifoFolder;

    static SettingsStore &settings() { return SettingsStore::standard(); }

    // Reads a property of the item with this name. A missing item gives an invalid QVariant, which
    // converts to an empty text or to false, so a comparison with either of these does not prove
    // that the item exists.
    QVariant property(const QString &name, const char *property) const
    {
        QQuickItem *found = m_window->item(name);
        return found ? found->property(property) : QVariant();
    }

    // Scrolls the panel until the item is in view, so a click lands on it.
    QQuickItem *reveal(const QString &name) const
    {
        QQuickItem *target = m_window->item(name);
        QQuickItem *scroller = m_window->item(QStringLiteral("settingsScroll"));
        // Without a scroller the item is returned where it stands, and a missing item comes back
        // as null, which the callers check.
        if (!target || !scroller)
            return target;
        // The position is taken relative to the scrolled content, not to the window, so it does
        // not depend on how far the panel is scrolled at the moment.
        auto *content = scroller->property("contentItem").value<QQuickItem *>();
        const qreal top = target->mapToItem(content, QPointF()).y();
        // The furthest the panel can scroll. qMax keeps this at 0 when the content is shorter than
        // the panel, because qBound needs an upper bound that is not below its lower one.
        const qreal most =
                qMax(0.0, scroller->property("contentHeight").toReal() - scroller->height());
        // Leaves 40 pixels above the item where possible. With content 1000 high in a panel of 600
        // the limit is 400: an item at 300 scrolls to 260, one at 20 to 0 and one at 700 to 400.
        scroller->setProperty("contentY", qBound(0.0, top - 40, most));
        return target;
    }

    // Returns false when the item does not exist, so callers wrap it in QVERIFY to fail at the
    // click and not at a later comparison.
    bool click(const QString &name)
    {
        QQuickItem *target = reveal(name);
        if (!target)
            return false;
        m_window->click(target);
        return true;
    }

    // Picks an entry by its visible label, not by the stored value. The picker is scrolled into
    // view first, and a missing picker gives false without trying to open it.
    bool choose(const QString &picker, const QString &label)
    {
        return reveal(picker) && m_window->choose(picker, label);
    }

    // Replaces the whole text of a field by real key events, so the pane sees each character as it
    // would from a user. A failed check in here leaves only this helper; the failure is recorded
    // and the calling test goes on.
    void type(const QString &field, const QString &text)
    {
        QQuickItem *target = reveal(field);
        QVERIFY2(target, qPrintable(field));
        m_window->click(target);
        // Key events go to the window, which passes them to the item with active focus. Typing
        // before the field has it would send the text elsewhere.
        QTRY_VERIFY(target->hasActiveFocus());
        QTest::keyClick(m_window->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window->window(), Qt::Key_Delete);
        typeText(text);
    }

    // Types at the cursor without clearing the field, so it can continue a text that type() began.
    // toLatin1() gives 0 for a character outside Latin-1, so the texts passed in must stay within
    // that range.
    void typeText(const QString &text) const
    {
        for (const QChar character : text)
            QTest::keyClick(m_window->window(), character.toLatin1());
    }

    // The stored text of a key. Where the registered default is meant the tests call value()
    // instead, and hasStoredValue() where they check that nothing was written.
    static QString reader(const QString &key) { return settings().storedValue(key).toString(); }

    // A source of the session's sound server that comes and goes with the test.
    bool loadSource(const QString &name, const QString &description)
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                     QStringLiteral("source_name=") + name,
                     QStringLiteral("file=") + m_fifoFolder.filePath(name),
                     QStringLiteral("source_properties=device.description=") + description});
        // A pactl that cannot be started also ends here, since waitForFinished() then returns
        // false.
        if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
            return false;
        // On success pactl prints the number of the new module followed by a line break, which has
        // to go before the number is passed back to unload-module.
        m_sourceModule = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
        return !m_sourceModule.isEmpty();
    }

    // May be called at any time: with nothing loaded it succeeds at once. The microphone test
    // unloads the source itself, and cleanup() then finds the number cleared and does nothing.
    bool unloadSource()
    {
        if (m_sourceModule.isEmpty())
            return true;
        const int code = QProcess::execute(QStringLiteral("pactl"),
                                           {QStringLiteral("unload-module"), m_sourceModule});
        m_sourceModule.clear();
        return code == 0;
    }

private Q_SLOTS:
    // Runs once, before the first init(). The QML types, the server and the registered defaults
    // must be in place before a window is built, because init() uses the server's address and the
    // tests compare the panes with the defaults.
    void initTestCase()
    {
        QmlModule::registerTypes();
        QVERIFY(m_desktop.isValid());
        QVERIFY(m_server.start());
        // As the application registers them at every start.
        settings().registerDefaults(DefaultsMigrator::defaultsRegistrationMap(
                WhisperCLIModelResolver(), BundledToolPaths::application()));
        m_keys = {QStringLiteral("hotkey_mode"),
                  QStringLiteral("input_device_uid"),
                  QStringLiteral("mouse_flow_button"),
                  QStringLiteral("vad_provider"),
                  QStringLiteral("silence_threshold"),
                  QStringLiteral("silence_timeout"),
                  QStringLiteral("show_idle_pill"),
                  QStringLiteral("media_remote_enabled"),
                  QStringLiteral("command_mode_enabled"),
                  QStringLiteral("voice_agent_enabled"),
                  QStringLiteral("voice_agent_wake_words"),
                  QStringLiteral("translate_inline_enabled"),
                  QStringLiteral("translate_triggers"),
                  QStringLiteral("custom_prompt"),
                  QStringLiteral("include_clipboard_context"),
                  QStringLiteral("llm_auto_disable_on_error"),
                  QStringLiteral("claude_code_mode_enabled"),
                  QStringLiteral("inbox_enabled"),
                  QStringLiteral("inbox_endpoint"),
                  QStringLiteral("whisper_cli_path"),
                  QStringLiteral("whisperkit_model")};
    }

    // Runs before every test and every data row. The keys are removed before the window is built,
    // so its panes start from the registered defaults and not from what the last row wrote.
    void init()
    {
        for (const QString &key : std::as_const(m_keys))
            settings().remove(key);
        // The language is shared by the whole process, and the tests compare visible texts with
        // L(), so it is fixed before the window loads.
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        m_server.clear();
        SettingsWindow::Options options;
        // The window appends the model's file name to this base, so a download arrives at the
        // local server under /models/.
        options.modelServer = m_server.url(QStringLiteral("/models/"));
        m_window = std::make_unique<SettingsWindow>(options);
    }

    // Also runs after a failed test, so a sound source that a broken-off microphone test left
    // behind is unloaded here. The window goes first, and the wait at the end keeps the next test
    // from starting while the old window is still on the desktop.
    void cleanup()
    {
        m_window.reset();
        QVERIFY(unloadSource());
        QTRY_VERIFY(m_desktop.withTitle(QStringLiteral("Vexlo"), QCoreApplication::applicationPid())
                            .isEmpty());
    }

    // A picker shows what its reader makes of the stored value (the registered default while
    // nothing is stored), and a choice stores the raw value the reader reads back.
    void pickersStoreWhatTheReaderReads_data()
    {
        // An invalid "stored" leaves the key absent, so "shown" is then the label of the
        // registered default. "chosen" is the label clicked and "written" the raw value expected
        // under "key" afterwards.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");

        const QString dictation = QStringLiteral("dictation");
        QTest::newRow("hold") << dictation << "hotkeyModePicker" << QVariant()
                              << "settings.dictation.mode.toggle"
                              << "settings.dictation.mode.hold" << "hotkey_mode"
                              << "hold";
        // Only exactly "hold" holds.
        QTest::newRow("Hold is toggle")
                << dictation << "hotkeyModePicker" << QVariant(QStringLiteral("Hold"))
                << "settings.dictation.mode.toggle" << "settings.dictation.mode.toggle"
                << "hotkey_mode"
                << "toggle";
        QTest::newRow("mouse 5") << dictation << "mouseButtonPicker" << QVariant()
                                 << "settings.dictation.mouse.off"
                                 << "settings.dictation.mouse.mouse5" << "mouse_flow_button"
                                 << "mouse5";
        // A value that names none of the offered buttons shows as off, and picking another entry
        // replaces it.
        QTest::newRow("unknown button is off")
                << dictation << "mouseButtonPicker" << QVariant(QStringLiteral("mouse3"))
                << "settings.dictation.mouse.off" << "settings.dictation.mouse.mouse4"
                << "mouse_flow_button"
                << "mouse4";
        QTest::newRow("silero") << dictation << "vadPicker" << QVariant()
                                << "settings.dictation.vad.rms"
                                << "settings.dictation.vad.silero" << "vad_provider"
                                << "silero";
        // The labels here are bare model names, while the stored value carries a prefix:
        // "large-v3-turbo" is stored as "openai_whisper-large-v3-turbo".
        QTest::newRow("whisper model") << "integrations"
                                       << "whisperModelPicker" << QVariant() << "base"
                                       << "large-v3-turbo"
                                       << "whisperkit_model"
                                       << "openai_whisper-large-v3-turbo";
    }

    void pickersStoreWhatTheReaderReads()
    {
        QFETCH(QString, section);
        QFETCH(QString, picker);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(QString, key);
        QFETCH(QString, written);
        // Written before the pane opens, so the first comparison checks how an existing value is
        // read and not how a change is followed.
        if (stored.isValid())
            settings().setValue(key, stored);
        // Labels are keys of the tables, or shown as they stand.
        const auto label = [](const QString &text) {
            return text.startsWith(QLatin1String("settings.")) ? L(text) : text;
        };
        QVERIFY(m_window->open(section));
        QCOMPARE(property(picker, "text").toString(), label(shown));
        QVERIFY(choose(picker, label(chosen)));
        // In the "Hold is toggle" row the label picked is the one already shown. The choice must
        // still be written, replacing the stored "Hold" by "toggle".
        QTRY_COMPARE(settings().storedValue(key), QVariant(written));
        QTRY_COMPARE(property(picker, "text").toString(), label(chosen));
    }

    // A switch shows its flag (registered default while nothing is stored), stores a boolean,
    // and follows a write made elsewhere.
    void switchesStoreTheirFlag_data()
    {
        // "registered" is both the state expected at opening and, negated, the value expected
        // after one click. A changed default must be changed in its row too.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("registered");

        QTest::newRow("idle pill") << "dictation"
                                   << "idlePillSwitch"
                                   << "show_idle_pill" << true;
        QTest::newRow("media") << "dictation"
                               << "mediaPauseSwitch"
                               << "media_remote_enabled" << false;
        QTest::newRow("command mode") << "voice"
                                      << "commandModeSwitch"
                                      << "command_mode_enabled" << false;
        QTest::newRow("agent") << "voice"
                               << "voiceAgentSwitch"
                               << "voice_agent_enabled" << false;
        QTest::newRow("translation") << "voice"
                                     << "translateSwitch"
                                     << "translate_inline_enabled" << false;
        QTest::newRow("clipboard") << "cleanup"
                                   << "clipboardContextSwitch"
                                   << "include_clipboard_context" << false;
        QTest::newRow("coding mode") << "cleanup"
                                     << "codingModeSwitch"
                                     << "claude_code_mode_enabled" << true;
        QTest::newRow("auto-disable") << "cleanup"
                                      << "autoDisableSwitch"
                                      << "llm_auto_disable_on_error" << true;
        QTest::newRow("inbox") << "integrations"
                               << "inboxSwitch"
                               << "inbox_enabled" << false;
    }

    void switchesStoreTheirFlag()
    {
        QFETCH(QString, section);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(bool, registered);
        QVERIFY(m_window->open(section));
        QCOMPARE(property(control, "checked").toBool(), registered);
        // The name given to assistive technology has to be the switch's visible text.
        QCOMPARE(property(control, "accessibleName").toString(), property(control, "text"));
        QVERIFY(click(control));
        // One click stores the opposite of the default: the idle pill, registered as true, stores
        // false, and the inbox, registered as false, stores true.
        QTRY_COMPARE(settings().storedValue(key), QVariant(!registered));
        // Writes straight to the store, past the window. The open pane has to go back to the
        // default state without being reopened.
        settings().setValue(key, registered);
        QTRY_COMPARE(property(control, "checked").toBool(), registered);
    }

    // The arrow keys move a slider by its step; what is stored is the number shown, never 0.
    void slidersStoreNumbers_data()
    {
        // "slider" is the common start of two item names: with "Track" added it is the part that
        // takes the keys, with "Value" the text beside it.
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<int>("presses");
        QTest::addColumn<double>("written");
        QTest::addColumn<QString>("shown");

        QTest::newRow("threshold up")
                << "thresholdSlider"
                << "silence_threshold" << int(Qt::Key_Right) << 10 << 0.02 << "0.020";
        // Twenty presses to the left end at 0.001 and not at 0, because a stored 0 would read as
        // absent and bring the registered default back.
        QTest::newRow("threshold at its floor")
                << "thresholdSlider"
                << "silence_threshold" << int(Qt::Key_Left) << 20 << 0.001 << "0.001";
        QTest::newRow("timeout down")
                << "timeoutSlider"
                << "silence_timeout" << int(Qt::Key_Left) << 1 << 2.5 << "2.5 s";
        // Thirty presses to the right must stop at 10.0, the top of the range.
        QTest::newRow("timeout at its ceiling")
                << "timeoutSlider"
                << "silence_timeout" << int(Qt::Key_Right) << 30 << 10.0 << "10.0 s";
    }

    void slidersStoreNumbers()
    {
        QFETCH(QString, slider);
        QFETCH(QString, key);
        QFETCH(int, arrow);
        QFETCH(int, presses);
        QFETCH(double, written);
        QFETCH(QString, shown);
        QVERIFY(m_window->open(QStringLiteral("dictation")));
        QQuickItem *track = reveal(slider + QStringLiteral("Track"));
        QVERIFY(track);
        QCOMPARE(track->property("value").toDouble(),
                 settings().value(key).toDouble()); // the registered default
        // Focus is given directly instead of by a click, since a click on the track could itself
        // move the value. The presses therefore count from the registered default.
        QMetaObject::invokeMethod(track, "forceActiveFocus");
        QTRY_VERIFY(track->hasActiveFocus());
        for (int press = 0; press < presses; ++press)
            QTest::keyClick(m_window->window(), Qt::Key(arrow));
        QTRY_COMPARE(settings().storedValue(key).typeId(), int(QMetaType::Double));
        // QCOMPARE compares doubles with a small tolerance, so a value reached by repeated steps
        // need not match 0.02 to the last bit.
        QCOMPARE(settings().storedValue(key).toDouble(), written);
        QCOMPARE(property(slider + QStringLiteral("Value"), "text").toString(), shown);

        // A stored 0 reads as absent: the registered default.
        settings().setValue(key, 0.0);
        QTRY_COMPARE(track->property("value").toDouble(),
                     settings().registeredDefaults().value(key).toDouble());
    }

    // The instructions are stored trimmed, as they are read, and the reset empties them.
    void customPromptIsStoredTrimmed()
    {
        QVERIFY(m_window->open(QStringLiteral("cleanup")));
        // With nothing stored there are no instructions to empty, so the reset is disabled.
        QVERIFY(!property(QStringLiteral("promptReset"), "enabled").toBool());
        type(QStringLiteral("promptField"), QStringLiteral("  Be brief. "));
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        typeText(QStringLiteral("No emoji.  "));
        // Only the outer spaces go. The space before the line break is inside the text and stays,
        // so the result is "Be brief. ", a line break, then "No emoji.".
        QTRY_COMPARE(reader(QStringLiteral("custom_prompt")),
                     QStringLiteral("Be brief. \nNo emoji."));
        // The field keeps what was typed, spaces included. If the trimmed text were written back
        // on each key, a space typed at the end would vanish before the next word could follow it.
        QCOMPARE(property(QStringLiteral("promptField"), "text").toString(),
                 QStringLiteral("  Be brief. \nNo emoji.  "));

        settings().setValue(QStringLiteral("custom_prompt"), QStringLiteral("From elsewhere"));
        QTRY_COMPARE(property(QStringLiteral("promptField"), "text").toString(),
                     QStringLiteral("From elsewhere"));
        QVERIFY(click(QStringLiteral("promptReset")));
        // The reset stores an empty text; it does not remove the key.
        QTRY_COMPARE(settings().storedValue(QStringLiteral("custom_prompt")), QVariant(QString()));
        QCOMPARE(property(QStringLiteral("promptField"), "text").toString(), QString());
    }

    // Phrases are trimmed and kept once; one with a comma is refused with a message.
    void wakePhrasesAreEditedAsChips()
    {
        QVERIFY(m_window->open(QStringLiteral("voice")));
        // Nothing is stored yet, so value() gives the registered list, the starting point for the
        // lists expected below.
        const QString registered =
                settings().value(QStringLiteral("voice_agent_wake_words")).toString();
        QCOMPARE(QuickItems::findAll(m_window->window(), QStringLiteral("wakePhrase")).size(),
                 SettingsForms::wakePhrases(registered).size());

        // The comma separates the phrases in the stored list, so "Hey, you" would be read back as
        // two phrases.
        type(QStringLiteral("wakePhraseField"), QStringLiteral("Hey, you"));
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        QTRY_COMPARE(property(QStringLiteral("wakePhraseError"), "text").toString(),
                     L("settings.voice.wake.error.comma"));
        // The refusal leaves the store untouched, and the text stays in the field to be corrected.
        QVERIFY(!settings().hasStoredValue(QStringLiteral("voice_agent_wake_words")));
        QCOMPARE(property(QStringLiteral("wakePhraseField"), "text").toString(),
                 QStringLiteral("Hey, you"));

        // Once trimmed, this phrase is already in the registered list, so the list stays as it
        // was. That is not an error, and the message of the previous attempt disappears.
        type(QStringLiteral("wakePhraseField"), QStringLiteral("  hey quib  "));
        QTest::keyClick(m_window->window(), Qt::Key_Return);
        QTRY_COMPARE(reader(QStringLiteral("voice_agent_wake_words")), registered);
        QCOMPARE(property(QStringLiteral("wakePhraseError"), "text").toString(), QString());
        // This time the button adds the phrase instead of the Return key. It goes to the end of
        // the list without its spaces, and the field is emptied for the next one.
        type(QStringLiteral("wakePhraseField"), QStringLiteral("  Computer "));
        QVERIFY(click(QStringLiteral("wakePhraseAdd")));
        QTRY_COMPARE(reader(QStringLiteral("voice_agent_wake_words")),
                     registered + QStringLiteral(",Computer"));
        QCOMPARE(property(QStringLiteral("wakePhraseField"), "text").toString(), QString());

        // Removing the first chip; a list written elsewhere shows at once.
        QVERIFY(click(QStringLiteral("wakePhraseRemove")));
        QTRY_COMPARE(reader(QStringLiteral("voice_agent_wake_words")),
                     SettingsForms::wakePhrases(registered).mid(1).join(QLatin1Char(','))
                             + QStringLiteral(",Computer"));
        // Splits into "A", an empty entry, "a" and "B". The empty one is dropped and "a" counts as
        // a repeat of "A" whatever its case, which leaves two chips.
        settings().setValue(QStringLiteral("voice_agent_wake_words"), QStringLiteral(" A ,, a,B"));
        QTRY_COMPARE(QuickItems::findAll(m_window->window(), QStringLiteral("wakePhrase")).size(),
                     2);
    }

    // The built-in triggers show as rows; a language picked for one stores the list through
    // the serialised form.
    void triggersAreRowsOfPhraseAndLanguage()
    {
        QVERIFY(m_window->open(QStringLiteral("voice")));
        QCOMPARE(QuickItems::findAll(m_window->window(), QStringLiteral("triggerRow")).size(),
                 TranslateIntent::defaultTriggers().size());
        QCOMPARE(property(QStringLiteral("triggerWarning"), "text").toString(), QString());
        // Several rows share this item name, and the lookup gives the first, so this and the edits
        // below concern the first trigger.
        QCOMPARE(property(QStringLiteral("triggerLanguage"), "text").toString(),
                 SettingsForms::languageName(QStringLiteral("en")));
        // Showing the built-in triggers must not store them.
        QVERIFY(!settings().hasStoredValue(QStringLiteral("translate_triggers")));

        QVERIFY(choose(QStringLiteral("triggerLanguage"),
                       SettingsForms::languageName(QStringLiteral("hr"))));
        // The expected list starts from the built-in triggers and gets the same edits as the pane.
        // Comparing whole serialised lists also shows that the other rows were left alone.
        QList<TranslateIntent::Trigger> expected = TranslateIntent::defaultTriggers();
        expected[0].language = QStringLiteral("hr");
        QTRY_COMPARE(reader(QStringLiteral("translate_triggers")),
                     TranslateIntent::serialize(expected));

        // A phrase of its own; "=" cannot be part of one.
        type(QStringLiteral("triggerPhrase"), QStringLiteral("na hrvatskom"));
        expected[0].phrase = QStringLiteral("na hrvatskom");
        QTRY_COMPARE(reader(QStringLiteral("translate_triggers")),
                     TranslateIntent::serialize(expected));
        // Continues the phrase at the cursor, giving "na hrvatskom=x". As "=" separates phrase and
        // language in the stored form, the text is refused and the last good phrase stays stored.
        typeText(QStringLiteral("=x"));
        QTRY_COMPARE(property(QStringLiteral("triggerError"), "text").toString(),
                     L("settings.voice.translate.error.separator"));
        QCOMPARE(reader(QStringLiteral("translate_triggers")), TranslateIntent::serialize(expected));

        QVERIFY(click(QStringLiteral("triggerRemove")));
        expected.removeFirst();
        QTRY_COMPARE(reader(QStringLiteral("translate_triggers")),
                     TranslateIntent::serialize(expected));
    }

    // A stored text with entries that do not parse shows the rows that do and a warning, and
    // stays as it is until the user edits the list.
    void unreadableTriggersAreKeptUntilAnEdit()
    {
        // Five entries, of which two parse: "auf Englisch=en" and "ins Deutsche = DE". "broken"
        // has no "=", "=fr" has no phrase and "x=" has no language, hence the 3 in the warning.
        const QString stored = QStringLiteral("auf Englisch=en,broken,=fr,ins Deutsche = DE,x=");
        settings().setValue(QStringLiteral("translate_triggers"), stored);
        QVERIFY(m_window->open(QStringLiteral("voice")));
        const QList<QQuickItem *> phrases =
                QuickItems::findAll(m_window->window(), QStringLiteral("triggerPhrase"));
        QCOMPARE(phrases.size(), 2);
        QCOMPARE(phrases[1]->property("text").toString(), QStringLiteral("ins Deutsche"));
        QCOMPARE(property(QStringLiteral("triggerWarning"), "text").toString(),
                 L("settings.voice.triggers.unreadable", 3));
        // There is no event to wait for when nothing should happen, so a delayed write gets 200 ms
        // to show itself before the text is compared.
        QTest::qWait(200);
        QCOMPARE(reader(QStringLiteral("translate_triggers")), stored);

        QVERIFY(choose(QStringLiteral("triggerLanguage"),
                       SettingsForms::languageName(QStringLiteral("fr"))));
        // Editing one row rewrites the whole list from the rows shown. The three unreadable
        // entries are gone, and the untouched second row is normalised from "ins Deutsche = DE" to
        // "ins Deutsche=de".
        QTRY_COMPARE(reader(QStringLiteral("translate_triggers")),
                     QStringLiteral("auf Englisch=fr,ins Deutsche=de"));
        QTRY_COMPARE(property(QStringLiteral("triggerWarning"), "text").toString(), QString());
    }

    // Only an address the inbox client takes is stored; any other shows the client's reason.
    void inboxEndpointIsValidatedAsTheClientDoes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");

        // Plain http is taken for the loopback address but not for another host, while https is
        // taken for either kind of host shown here.
        QTest::newRow("loopback http") << "http://127.0.0.1:9000/cards" << true;
        QTest::newRow("https elsewhere") << "https://inbox.example.org/cards" << true;
        QTest::newRow("http elsewhere") << "http://inbox.example.org/cards" << false;
        QTest::newRow("not a URL") << "http://local host/" << false;
        QTest::newRow("other scheme") << "ftp://localhost/cards" << false;
    }

    void inboxEndpointIsValidatedAsTheClientDoes()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QVERIFY(m_window->open(QStringLiteral("integrations")));
        QCOMPARE(property(QStringLiteral("inboxEndpointField"), "text").toString(),
                 settings().value(QStringLiteral("inbox_endpoint")).toString());
        type(QStringLiteral("inboxEndpointField"), typed);
        const Result<QUrl, QString> client = InboxClient::resolvedEndpoint(typed);
        // Ties the table to the client itself: if the client's rules change, the row fails here,
        // before the pane is judged by an outdated expectation.
        QCOMPARE(client.isOk(), taken);
        if (taken) {
            QTRY_COMPARE(reader(QStringLiteral("inbox_endpoint")), typed);
            QCOMPARE(property(QStringLiteral("inboxEndpointRow"), "detail").toString(), QString());
        } else {
            QTRY_COMPARE(property(QStringLiteral("inboxEndpointRow"), "detail").toString(),
                         client.error());
            // Whatever prefix of the address was taken on the way, never the refused text.
            QVERIFY(reader(QStringLiteral("inbox_endpoint")) != typed);
            // value() falls back to the registered default when no prefix was stored, so that
            // default has to be an address the client takes as well.
            QVERIFY(InboxClient::resolvedEndpoint(
                            settings().value(QStringLiteral("inbox_endpoint")).toString())
                            .isOk());
        }
    }

    // The path is stored as typed, or as chosen; a cancelled choice changes nothing.
    void whisperCliPathIsTypedOrChosen()
    {
        QVERIFY(m_window->open(QStringLiteral("integrations")));
        type(QStringLiteral("whisperCliField"), QStringLiteral("/opt/w/whisper-cli"));
        QTRY_COMPARE(reader(QStringLiteral("whisper_cli_path")),
                     QStringLiteral("/opt/w/whisper-cli"));
        QVERIFY(click(QStringLiteral("whisperCliChoose")));
        // The window's file picker has been given no answer yet, which counts as a cancelled
        // choice: it was asked once and the typed path stays.
        QCOMPARE(m_window->filePicker.requests, 1);
        QCOMPARE(reader(QStringLiteral("whisper_cli_path")), QStringLiteral("/opt/w/whisper-cli"));
        // The space in the file name must survive, as the path is stored whole.
        m_window->filePicker.answer = QStringLiteral("/usr/local/bin/whisper cli");
        QVERIFY(click(QStringLiteral("whisperCliChoose")));
        QTRY_COMPARE(reader(QStringLiteral("whisper_cli_path")),
                     QStringLiteral("/usr/local/bin/whisper cli"));
        QTRY_COMPARE(property(QStringLiteral("whisperCliField"), "text").toString(),
                     QStringLiteral("/usr/local/bin/whisper cli"));
    }

    // A chosen microphone that is unplugged while the pane is shown stays selected, marked as
    // not connected; the default is always offered.
    void microphoneThatGoesAwayStaysSelected()
    {
        QVERIFY(loadSource(QStringLiteral("vexlo_test_desk_mic"), QStringLiteral("Desk-Mic")));
        QVERIFY(m_window->open(QStringLiteral("dictation")));
        QCOMPARE(property(QStringLiteral("microphonePicker"), "text").toString(),
                 L("settings.dictation.microphone.system"));
        // The choice is repeated until it succeeds, because the new source may not be in the
        // picker's list at once.
        QTRY_VERIFY(choose(QStringLiteral("microphonePicker"), QStringLiteral("Desk-Mic")));
        // The source's name is stored, while the picker shows its description.
        QTRY_COMPARE(reader(QStringLiteral("input_device_uid")),
                     QStringLiteral("vexlo_test_desk_mic"));
        QCOMPARE(property(QStringLiteral("microphoneRowDetail"), "text").toString(), QString());

        QVERIFY(unloadSource());
        // The sound server has to report the removal first, hence the longer wait. The label still
        // contains "Desk-Mic", although the source is no longer there to ask for its description.
        QTRY_COMPARE_WITH_TIMEOUT(
                property(QStringLiteral("microphonePicker"), "text").toString(),
                L("settings.dictation.microphone.missing", QStringLiteral("Desk-Mic")), 10000);
        QCOMPARE(property(QStringLiteral("microphoneRow"), "detail").toString(),
                 L("settings.dictation.microphone.missing.detail"));
        QCOMPARE(reader(QStringLiteral("input_device_uid")), QStringLiteral("vexlo_test_desk_mic"));

        QVERIFY(choose(QStringLiteral("microphonePicker"),
                       L("settings.dictation.microphone.system")));
        // Going back to the system default stores an empty text and does not remove the key.
        QTRY_COMPARE(settings().storedValue(QStringLiteral("input_device_uid")),
                     QVariant(QString()));
        QTRY_COMPARE(property(QStringLiteral("microphoneRow"), "detail").toString(), QString());
    }

    // Silero shows whether its model is there and fetches it on request.
    void sileroModelIsDownloadedOnRequest_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("fetched") << 200;
        QTest::newRow("refused") << 404;
    }

    void sileroModelIsDownloadedOnRequest()
    {
        QFETCH(int, status);
        // 256 KiB, sent in pieces of 16 KiB, so the successful download arrives as 16 parts and
        // not in one go.
        const QByteArray model(256 * 1024, 's');
        m_server.enqueue(status == 200
                                 ? LoopbackHttpServer::Response::inPieces(model, 16 * 1024, 20)
                                 : LoopbackHttpServer::Response::text("gone", status));
        // The pane opens with Silero already selected, so its row can be checked without using the
        // picker first.
        settings().setValue(QStringLiteral("vad_provider"), QStringLiteral("silero"));
        QVERIFY(m_window->open(QStringLiteral("dictation")));
        // The "refused" row runs after "fetched" and still expects the model to be missing, so a
        // downloaded file must not carry over from one window to the next.
        QTRY_COMPARE(property(QStringLiteral("sileroRow"), "title").toString(),
                     L("settings.dictation.silero.missing"));
        QVERIFY(click(QStringLiteral("sileroDownload")));
        if (status == 200) {
            QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("sileroRow"), "title").toString(),
                                      L("settings.dictation.silero.ready"), 20000);
            // The size shows that all 16 pieces reached the file; once it is there, the download
            // button is gone.
            QCOMPARE(QFileInfo(m_window->sileroModel->modelPath()).size(), model.size());
            QVERIFY(!m_window->item(QStringLiteral("sileroDownload")));
        } else {
            QTRY_COMPARE(property(QStringLiteral("sileroRow"), "title").toString(),
                         L("settings.dictation.silero.failed"));
            // After a refusal the row gives a reason and keeps its button for another try. The
            // body of the 404 reply must not be left behind as a model file.
            QVERIFY(!property(QStringLiteral("sileroRow"), "detail").toString().isEmpty());
            QVERIFY(m_window->item(QStringLiteral("sileroDownload")));
            QVERIFY(!QFileInfo::exists(m_window->sileroModel->modelPath()));
        }
        // The address from init() and the model's file name together make the requested path.
        QCOMPARE(m_server.requests().first().path, QByteArray("/models/ggml-silero.bin"));
    }
};

QTEST_MAIN(TestEngineSettingsPanes)
#include "TestEngineSettingsPanes.moc"
