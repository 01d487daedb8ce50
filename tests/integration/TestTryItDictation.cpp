// The try-it step as a user meets it: the pane in an active window of this process, the dictation
// shortcut pressed on the session's X server, speech into the session's microphone, a stand-in
// whisper-cli. The text lands in the pane's field, and the clipboard is never touched on the way.

#include "DictationShortcutKeys.h"
#include "EngineDictation.h"
#include "QuickScene.h"
#include "TestMicrophone.h"

#include "core/audio/AudioCaptureModule.h"
#include "core/dictation/RecordingController.h"
#include "hotkey/ShortcutTitles.h"
#include "platform/desktop/ClipboardChangeCounter.h"
#include "support/SettingsStore.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Needs a real session: the skip, the window and the key presses each depend on one. The dictation
// runs as press, recording, speech, press, transcript, and each stage is waited for before the
// next begins.
class TestTryItDictation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so a machine without the microphone
        // reports no failure.
        if (!TestMicrophone::isAvailable())
            QSKIP("needs the microphone of scripts/test-session");
    }

    void dictationLandsInTheField()
    {
        EngineDictation dictation("hallo welt\n");
        dictation.opensWindow = false;
        QVERIFY(dictation.prepare());
        RecordingController &controller = dictation.engine->recordingController();

        SettingsStore &settings = SettingsStore::standard();
        DictationShortcutKeys keys(controller, settings);
        ShortcutTitles titles(keys.shortcuts());

        QuickScene scene;
        // Context properties are set before load(), since bindings such as `controller:
        // testController` are evaluated while the scene is created. `titles` and `keys` are
        // declared before `scene` and so outlive it.
        scene.setContextProperty(QStringLiteral("shortcutTitles"), QVariant::fromValue(&titles));
        scene.setContextProperty(QStringLiteral("testController"),
                                 QVariantMap{{QStringLiteral("recordingController"),
                                              QVariant::fromValue<QObject *>(&controller)}});
        QVERIFY2(scene.load(R"(
import QtQuick
import Vexlo
Rectangle {
    width: 420; height: 240; color: Quib.surfaceBackground
    TryItArt { anchors.centerIn: parent; controller: testController }
}
)"),
                 qPrintable(scene.errorString()));
        QVERIFY(scene.place(true));
        // Activation is asynchronous, and the text can land in the field only once its window
        // holds the keyboard focus.
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        QQuickItem *field = scene.find(QStringLiteral("tryText"));
        QVERIFY(field->hasActiveFocus());

        const QString speech = dictation.folder.filePath(QStringLiteral("speech.wav"));
        QVERIFY(TestMicrophone::speakToFile(QStringLiteral("Hallo Welt"), speech));
        // Comparing counts also catches a clipboard that was changed and then put back, which
        // comparing contents would miss.
        const quint64 clipboardChanges = ClipboardChangeCounter::shared().count();
        const auto press = [] {
            return QProcess::execute(QStringLiteral("xdotool"),
                                     {QStringLiteral("key"), QStringLiteral("alt+space")})
                    == 0;
        };

        QVERIFY(press());
        // Speech is fed only once recording has begun, or its first words would be lost.
        QTRY_COMPARE_WITH_TIMEOUT(controller.state().kind(), RecordingState::Kind::recording, 10000);
        QVERIFY(TestMicrophone::feedFile(speech));
        const qint64 speechFrames = EngineDictation::sampleCount(speech);
        // The last 4096 frames may still be on their way: a file of 48000 samples passes at 43904.
        // The speech must be longer than 4096 samples for this wait to mean anything.
        QTRY_VERIFY_WITH_TIMEOUT(
                dictation.engine->audioCapture().frameCount() >= speechFrames - 4096, 15000);
        // Gives that remaining tail time to arrive before the second press ends the recording.
        QTest::qWait(300);
        QVERIFY(press());

        // The text may appear before the controller has finished, so the idle state gets its own
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(!field->property("text").toString().isEmpty(), 20000);
        QTRY_COMPARE(controller.state(), RecordingState::idle());
        QVERIFY2(!controller.hasErrorMessage(), qPrintable(controller.errorMessage()));
        QCOMPARE(controller.lastTranscript().compare(QStringLiteral("hallo welt"),
                                                     Qt::CaseInsensitive),
                 0);
        // Exact this time, unlike the case-insensitive check above: the field must hold the very
        // transcript the controller kept.
        QCOMPARE(field->property("text").toString(), controller.lastTranscript());
        QCOMPARE(ClipboardChangeCounter::shared().count(), clipboardChanges);
        QCOMPARE(scene.find(QStringLiteral("stateChip"))->property("kind").toString(),
                 QStringLiteral("ok"));
    }
};

QTEST_MAIN(TestTryItDictation)
#include "TestTryItDictation.moc"
