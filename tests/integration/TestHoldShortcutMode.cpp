// The shortcut mode chosen in the dictation settings, as a user meets it: "hold" picked in the
// pane, then the dictation shortcut held on the session's X server while speech goes into its
// microphone, over a separate test window. Releasing the keys ends the dictation, and its text
// arrives in the window's field. Only the recogniser program is a stand-in.

#include "DictationShortcutKeys.h"
#include "EngineDictation.h"
#include "SettingsWindow.h"
#include "TestMicrophone.h"

#include "core/audio/AudioCaptureModule.h"
#include "core/dictation/RecordingController.h"
#include "support/Localization.h"
#include "support/LocalizationManager.h"
#include "support/SettingsStore.h"
#include "ui/QmlModule.h"

#include <QProcess>
#include <QTest>

class TestHoldShortcutMode : public QObject
{
    Q_OBJECT

private:
    static bool xdotool(const QString &action)
    {
        return QProcess::execute(QStringLiteral("xdotool"), {action, QStringLiteral("alt+space")})
                == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!TestMicrophone::isAvailable())
            QSKIP("needs the microphone of scripts/test-session");
        QmlModule::registerTypes();
    }

    void releaseEndsTheDictation()
    {
        SettingsStore &settings = SettingsStore::standard();
        settings.remove(QStringLiteral("hotkey_mode"));
        // Longer than the wait below: only the release can end this recording in time.
        settings.setValue(QStringLiteral("silence_timeout"), 10.0);
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        EngineDictation dictation("hallo welt\n");
        QVERIFY(dictation.prepare());
        RecordingController &controller = dictation.engine->recordingController();

        DictationShortcutKeys keys(controller, settings);

        {
            SettingsWindow panel;
            QVERIFY(panel.open(QStringLiteral("dictation")));
            QVERIFY(panel.choose(QStringLiteral("hotkeyModePicker"),
                                 L("settings.dictation.mode.hold")));
            QTRY_COMPARE(settings.storedValue(QStringLiteral("hotkey_mode")),
                         QVariant(QStringLiteral("hold")));
        }
        QVERIFY(dictation.window.command(QStringLiteral("activate")));

        const QString speech = dictation.folder.filePath(QStringLiteral("speech.wav"));
        QVERIFY(TestMicrophone::speakToFile(QStringLiteral("Hallo Welt"), speech));
        QVERIFY(xdotool(QStringLiteral("keydown")));
        QTRY_COMPARE_WITH_TIMEOUT(controller.state().kind(), RecordingState::Kind::recording, 10000);
        QVERIFY(TestMicrophone::feedFile(speech));
        const qint64 speechFrames = EngineDictation::sampleCount(speech);
        QTRY_VERIFY_WITH_TIMEOUT(
                dictation.engine->audioCapture().frameCount() >= speechFrames - 4096, 15000);
        QTest::qWait(300);
        // Held down, it goes on recording.
        QCOMPARE(controller.state().kind(), RecordingState::Kind::recording);
        QVERIFY(xdotool(QStringLiteral("keyup")));
        QTRY_VERIFY(controller.state().kind() != RecordingState::Kind::recording);

        QTRY_COMPARE_WITH_TIMEOUT(controller.state(), RecordingState::idle(), 20000);
        QVERIFY2(!controller.hasErrorMessage(), qPrintable(controller.errorMessage()));
        QCOMPARE(controller.lastTranscript().compare(QStringLiteral("hallo welt"),
                                                     Qt::CaseInsensitive),
                 0);
        QVERIFY(dictation.window.waitForText(controller.lastTranscript(), 10000));
    }
};

QTEST_MAIN(TestHoldShortcutMode)
#include "TestHoldShortcutMode.moc"
