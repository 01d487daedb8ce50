// The shortcut recorder against the session's X server: a combination another client holds is
// refused, our own grabs step aside while recording, and come back after it.

#include "ShortcutRecorderScene.h"

#include "hotkey/DictationShortcuts.h"
#include "support/LocalizationManager.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>

namespace {

const QString primary = DictationShortcuts::dictationPrimary;

bool xdotoolKey(const QString &combination)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("key"), combination});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
}

} // namespace

class TestShortcutRecorderX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsAroundTheGrabs();
};

void TestShortcutRecorderX11::recordsAroundTheGrabs()
{
    LocalizationManager::shared().setLanguage(AppLanguage::de);
    QTemporaryDir otherHome;
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-test-shortcuts"),
                {QStringLiteral("--settings"), otherHome.filePath(QStringLiteral("other.json")),
                 QStringLiteral("--assign"), QStringLiteral("dictationPrimary=Ctrl+Alt+K")});
    const auto stopOther = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    QString output;
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromLocal8Bit(other.readAllStandardOutput()))
                                     .contains(QStringLiteral("ready\n")),
                             10000);

    ShortcutRecorderScene scene;
    QVERIFY(scene.show());
    int fired = 0;
    scene.shortcuts.onKeyDown(primary, [&fired] { ++fired; });

    // Held by the other client: refused with a beep, nothing stored.
    QVERIFY(scene.click());
    QTest::keyClick(scene.window(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(scene.beeper.count(), 1);
    QVERIFY(scene.isRecording());
    QCOMPARE(scene.shortcuts.description(primary), QStringLiteral("Alt+Space"));
    QTest::keyClick(scene.window(), Qt::Key_Escape);
    QVERIFY(!scene.isRecording());

    // Once it is free, the keys the user types are stored and the new shortcut fires.
    other.kill();
    QVERIFY(other.waitForFinished());
    QVERIFY(scene.click());
    QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+k")));
    QTRY_VERIFY(!scene.isRecording());
    QCOMPARE(scene.title(), QStringLiteral("Ctrl+Alt+K"));
    QCOMPARE(scene.count("changes"), 1);
    QCOMPARE(fired, 0);
    QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+k")));
    QTRY_COMPARE(fired, 1);

    // While recording, the dictation shortcut is recorded rather than fired ...
    QVERIFY(scene.click());
    QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+k")));
    QTRY_COMPARE(scene.count("changes"), 2);
    QVERIFY(!scene.isRecording());
    QTest::qWait(200);
    QCOMPARE(fired, 1);

    // ... and once the recording is cancelled, it fires again.
    QVERIFY(scene.click());
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QTRY_VERIFY(!scene.isRecording());
    QCOMPARE(scene.count("changes"), 2);
    QVERIFY(xdotoolKey(QStringLiteral("ctrl+alt+k")));
    QTRY_COMPARE(fired, 2);
    QCOMPARE(scene.beeper.count(), 1);
}

QTEST_MAIN(TestShortcutRecorderX11)
#include "TestShortcutRecorderX11.moc"
