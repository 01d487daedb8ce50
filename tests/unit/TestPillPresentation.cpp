// What the recording pill shows for a state and a run's context, and its view model's
// microphone pill, over a dictation standing in the state it is given.
#include "app/FloatingPillViewModel.h"
#include "app/PillPresentation.h"
#include "platform/icu/IcuLanguageNames.h"
#include "support/AppLanguage.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using Context = DictationRun::Context;
// Lets the data tables below carry a whole run context as one column value.
Q_DECLARE_METATYPE(Context)

namespace {

// Sets only the command and leaves the translation target unset, so a test that needs both has to
// add the target itself.
Context commandContext(const QString &selection = QStringLiteral("markiert"))
{
    Context context;
    context.command = DictationRun::CommandContext{selection, QDateTime::currentDateTime()};
    return context;
}

// An empty string still counts as a target here, because the member is then set; a default Context
// has none.
Context translating(const QString &target)
{
    Context context;
    context.translateTarget = target;
    return context;
}

} // namespace

// The first tests call PillPresentation's functions directly. The later ones go through a view
// model: they change the state in the shared StandInRecording and then call refresh() or appear()
// to make the model look at it.
class TestPillPresentation : public QObject
{
    Q_OBJECT

private:
    // View models receive a plain pointer to this object, so it has to outlive them. They are
    // locals of the test methods, which the member does outlive.
    IcuLanguageNames m_names;

    // Callers pass a copy of their shared pointer and keep their own, through which they go on
    // changing the state the model reads. The duration is a parameter so that the timing test can
    // use a shorter one.
    std::unique_ptr<FloatingPillViewModel> viewModel(std::shared_ptr<StandInRecording> recording,
                                                     std::chrono::milliseconds micPillDuration)
    {
        FloatingPillViewModel::Options options;
        options.deviceName = [] { return QStringLiteral("Headset"); };
        options.languageNames = &m_names;
        options.micPillDuration = micPillDuration;
        return std::make_unique<FloatingPillViewModel>(
                std::make_shared<const RecordingOperations>(
                        StandInRecording::operations(std::move(recording))),
                [] {}, std::move(options));
    }

private Q_SLOTS:
    // Runs before every test method and every data row. The language sits in a shared object, so
    // one test's switch to German would otherwise carry over to the next.
    void init() { LocalizationManager::shared().setLanguage(AppLanguage::en); }

    void truncated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preview");

        // Surrounding blanks are dropped before counting. Five words exceed the limit of four, so
        // the first four remain, followed by three dots.
        QTest::newRow("five words, spaces around") << "  one two three four five  "
                                                   << "one two three four...";
        QTest::newRow("four words") << "one two three four"
                                    << "one two three four";
        // Only spaces part words, so this text counts as two words and is returned with its line
        // break.
        QTest::newRow("a line break does not part words") << "one\ntwo three"
                                                          << "one\ntwo three";
        QTest::newRow("inner spaces stay") << "a   b"
                                           << "a   b";
        QTest::newRow("empty") << ""
                               << "";
        // A shortened text is joined again with single spaces, while a text within the limit keeps
        // its inner spacing, as the row with "a   b" shows.
        QTest::newRow("six words, double spaces") << "one  two  three  four  five  six"
                                                  << "one two three four...";
        // "a\tb" counts as one word, which makes four in all and leaves the text whole. If the tab
        // parted words there would be five, and the text would be cut.
        QTest::newRow("tabs are no separators") << "a\tb c d e"
                                                << "a\tb c d e";
    }

    void truncated()
    {
        QFETCH(QString, text);
        QFETCH(QString, preview);
        QCOMPARE(PillPresentation::truncated(text, 4), preview);
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("name"); // empty: the system default's text

        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks") << " \t\n"
                                << "";
        QTest::newRow("unknown") << "alsa_input.usb-gone"
                                 << "";
        // The identifier is compared with regard to case, although blanks around it are ignored.
        QTest::newRow("wrong case") << "ALSA_INPUT.USB-HEADSET"
                                    << "";
        QTest::newRow("exact") << "alsa_input.usb-headset"
                               << "USB Headset";
        QTest::newRow("exact, blanks around") << "  alsa_input.usb-headset\n"
                                              << "USB Headset";
        QTest::newRow("the first of two with the id") << "alsa_input.twice"
                                                      << "First";
    }

    void deviceName()
    {
        QFETCH(QString, uid);
        QFETCH(QString, name);
        const QList<AudioInputDevice> devices{
                {QStringLiteral("alsa_input.pci-builtin"), QStringLiteral("Built-in Audio")},
                {QStringLiteral("alsa_input.usb-headset"), QStringLiteral("USB Headset")},
                {QStringLiteral("alsa_input.twice"), QStringLiteral("First")},
                {QStringLiteral("alsa_input.twice"), QStringLiteral("Second")},
        };
        // The fallback text is looked up in the current interface language at the moment of
        // comparison, so it follows whatever init() has set.
        QCOMPARE(PillPresentation::deviceName(uid, devices),
                 name.isEmpty() ? L(QStringLiteral("pill.mic.system_default")) : name);
    }

    void processing_data()
    {
        QTest::addColumn<Context>("context");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("labelKey");
        QTest::addColumn<QString>("tint");

        // With both a command and a target present, the row shows which one decides: symbol, label
        // and tint all come from the command.
        Context commandAndTarget = commandContext();
        commandAndTarget.translateTarget = QStringLiteral("fr");
        QTest::newRow("command before target") << commandAndTarget << "wand.and.stars"
                                               << "pill.processing.transforming"
                                               << "commandViolet";
        QTest::newRow("an empty target is a target") << translating(QString()) << "globe"
                                                     << "pill.processing.translating"
                                                     << "mirskBlue";
        QTest::newRow("neither") << Context() << "sparkles"
                                 << "pill.processing.improving"
                                 << "oskelIndigo";
    }

    void processing()
    {
        QFETCH(Context, context);
        QFETCH(QString, symbol);
        QFETCH(QString, labelKey);
        QFETCH(QString, tint);
        // The locale is passed in explicitly, so this test does not depend on the environment that
        // main() prepares.
        const PillPresentation::Processing look =
                PillPresentation::processing(context, QLocale(QStringLiteral("en_US")), m_names);
        QCOMPARE(look.symbol, symbol);
        QCOMPARE(look.tint, tint);
        // An empty target is named as it stands.
        QCOMPARE(look.label,
                 context.translateTarget && !context.command ? L(labelKey, QString()) : L(labelKey));
        // The processing aura has the row's tint.
        QCOMPARE(PillPresentation::aura(RecordingState::processing(), context),
                 (PillPresentation::Aura{tint, 0.38}));
    }

    // The processing state is missing from this table because its colour follows the context;
    // processing() checks it together with the row's tint.
    void aura_data()
    {
        QTest::addColumn<RecordingState>("state");
        QTest::addColumn<Context>("context");
        QTest::addColumn<QString>("color");
        QTest::addColumn<qreal>("opacity");

        const RecordingState recording = RecordingState::recording(QDateTime::currentDateTime());
        QTest::newRow("idle") << RecordingState::idle() << Context() << "transparent" << 0.0;
        QTest::newRow("recording") << recording << Context() << "brandPrimary" << 0.5;
        // A command changes only the colour of a recording; the opacity stays at 0.5.
        QTest::newRow("command recording")
                << recording << commandContext() << "commandViolet" << 0.5;
        QTest::newRow("transcribing")
                << RecordingState::transcribing() << Context() << "white" << 0.18;
        QTest::newRow("injecting")
                << RecordingState::injecting() << Context() << "brandPrimary" << 0.5;
        QTest::newRow("error") << RecordingState::error(QStringLiteral("x")) << Context()
                               << "statusWarning" << 0.4;
    }

    void aura()
    {
        QFETCH(RecordingState, state);
        QFETCH(Context, context);
        QFETCH(QString, color);
        QFETCH(qreal, opacity);
        // The parentheses around the braced value are needed: without them the preprocessor would
        // take its comma as a separator between macro arguments.
        QCOMPARE(PillPresentation::aura(state, context), (PillPresentation::Aura{color, opacity}));
    }

    // The language is named in the system's locale (LANG, set in main), the label is the
    // interface language's.
    void translatingLabelNamesTheLanguageInTheSystemLocale_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("label");

        QTest::newRow("French") << "fr"
                                << "Übersetzung: French";
        // The code is accepted with blanks around it and in capitals, so " FR " gives the same
        // label as "fr".
        QTest::newRow("upper case, blanks") << " FR "
                                            << "Übersetzung: French";
        // When no name is known for the code, the code itself is shown in capitals.
        QTest::newRow("a code without a name") << "qq"
                                               << "Übersetzung: QQ";
    }

    void translatingLabelNamesTheLanguageInTheSystemLocale()
    {
        QFETCH(QString, target);
        QFETCH(QString, label);
        // German for the label and English for the language name: two different languages show
        // which part of the text comes from which source.
        LocalizationManager::shared().setLanguage(AppLanguage::de);
        auto recording = std::make_shared<StandInRecording>();
        recording->state = RecordingState::processing();
        recording->context = translating(target);
        const auto model = viewModel(recording, std::chrono::milliseconds(2500));
        QCOMPARE(model->processingLabel(), label);
        QCOMPARE(model->processingSymbol(), QStringLiteral("globe"));

        // A change of the interface language re-renders it.
        QSignalSpy changes(model.get(), &FloatingPillViewModel::presentationChanged);
        // There is no refresh() here: the model has to notice the new language by itself, and
        // before the event loop runs again, since the signal is checked right away.
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        QVERIFY(!changes.isEmpty());
        QVERIFY2(model->processingLabel().startsWith(QLatin1String("Translating")),
                 qPrintable(model->processingLabel()));
    }

    // Each trigger hides the pill when its own time is up: a second one does not extend it.
    // Times are the real ones scaled by a half.
    void micDevicePillShowsForItsTimeAfterEachTrigger_data()
    {
        QTest::addColumn<int>("secondTriggerMs"); // -1: none

        QTest::newRow("one trigger") << -1;
        QTest::newRow("a second trigger 0.5 s later") << 500;
    }

    void micDevicePillShowsForItsTimeAfterEachTrigger()
    {
        QFETCH(int, secondTriggerMs);
        // Half of the 2500 ms used by the other tests. The limits below are computed from it, so
        // they move along when it changes.
        constexpr int shownMs = 1250;
        auto recording = std::make_shared<StandInRecording>();
        const auto model = viewModel(recording, std::chrono::milliseconds(shownMs));
        model->appear();
        QVERIFY(!model->showMicDevicePill()); // idle: nothing to name

        recording->state = RecordingState::recording(QDateTime::currentDateTime());
        // Started before the refresh that shows the pill, so the measured time cannot come out
        // shorter than the time it was visible.
        QElapsedTimer clock;
        clock.start();
        model->refresh();
        QVERIFY(model->showMicDevicePill());
        // Created once the pill is already visible, so its appearance is not among the recorded
        // signals and the wait below is for the hiding.
        QSignalSpy changes(model.get(), &FloatingPillViewModel::micDevicePillChanged);
        if (secondTriggerMs >= 0) {
            QTest::qWait(secondTriggerMs);
            // Leaving the recording state and entering it again is what makes a second trigger;
            // refreshing an unchanged recording would not be one.
            recording->state = RecordingState::transcribing();
            model->refresh();
            recording->state = RecordingState::recording(QDateTime::currentDateTime());
            model->refresh();
            QVERIFY(model->showMicDevicePill());
        }
        QVERIFY(changes.wait(3 * shownMs));
        const qint64 hiddenAfter = clock.elapsed();
        QVERIFY(!model->showMicDevicePill());
        // Shown at 2.4 s, gone by 3.0 s (scaled).
        QVERIFY2(hiddenAfter >= shownMs * 24 / 25, qPrintable(QString::number(hiddenAfter)));
        // The window is 1200 to 1500 ms. Had the second trigger at 500 ms restarted the time, the
        // pill would have gone at about 1750 ms and failed here.
        QVERIFY2(hiddenAfter < shownMs * 6 / 5, qPrintable(QString::number(hiddenAfter)));
    }

    void micDevicePillGoesAtOnceWhenIdle()
    {
        auto recording = std::make_shared<StandInRecording>();
        recording->state = RecordingState::recording(QDateTime::currentDateTime());
        const auto model = viewModel(recording, std::chrono::milliseconds(2500));
        // A recording that is already running does not show the pill on construction; appear()
        // does.
        QVERIFY(!model->showMicDevicePill());
        model->appear();
        QVERIFY(model->showMicDevicePill());
        // Neither another state nor the same recording again hides it.
        recording->state = RecordingState::transcribing();
        model->refresh();
        QVERIFY(model->showMicDevicePill());
        recording->state = RecordingState::idle();
        // No waiting follows, so the pill must go within this call, long before its 2500 ms are
        // over.
        model->refresh();
        QVERIFY(!model->showMicDevicePill());
    }
};

int main(int argc, char *argv[])
{
    // The system's locale is English, whatever the session says.
    qputenv("LANG", "en_US.UTF-8");
    // These variables take precedence over LANG for their categories. They are removed before the
    // application object exists, so Qt does not pick up the session's values.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC"})
        qunsetenv(variable);
    QCoreApplication application(argc, argv);
    TestPillPresentation test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestPillPresentation.moc"
