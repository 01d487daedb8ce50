/*
 * Starts the application in a temporary home and measures the time to its first window, then its
 * memory and thread count at rest. The settings and the linked model have to be in place before
 * the process starts, since it finds them through the environment set here. One clock, started
 * just before the process, serves both the window time and the idle time. Failures up to the
 * launch return early; later ones are noted in the error and the run still goes on to stop the
 * process.
 */
#include "StartProbe.h"

#include "BenchAudio.h"
#include "DesktopWindows.h"
#include "TestMicrophone.h"
#include "XTestKeys.h"
#include "core/shell/AppVersion.h"
#include "platform/engines/WhisperCppParakeetPackage.h"
#include "support/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// A field of /proc/<pid>/status, as a number ("VmRSS:  1234 kB" gives 1234).
qint64 statusField(qint64 processId, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon keeps a longer field name with the same beginning from matching. For "VmRSS"
        // the text after six characters is trimmed to "1234 kB" and cut at the space; a missing
        // file or field gives 0.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

StartProbe::Start StartProbe::run(const QString &application, const QString &modelsFolder,
                                  const QString &speechWav, double idleSeconds)
{
    Start start;
    // Declared before the process, so the folder is deleted only after the process object is gone.
    QTemporaryDir home;
    const auto folder = [&](const char *name) {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return path;
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder("home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder("data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder("cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), folder("state"));
    // Model downloads that a fresh installation starts fail at once instead of waiting on the
    // network (or using it).
    for (const char *proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
        environment.insert(QString::fromLatin1(proxy), QStringLiteral("http://127.0.0.1:9"));
    // An inherited exception list could let some hosts bypass the dead proxy.
    environment.remove(QStringLiteral("no_proxy"));
    environment.remove(QStringLiteral("NO_PROXY"));
    {
        // A later start: onboarding done, this version seen, so the dashboard opens.
        SettingsStore settings(home.filePath(QStringLiteral("config/Vexlo/Vexlo.json")));
        settings.setValue(QStringLiteral("onboarding_completed"), true);
        settings.setValue(QStringLiteral("last_seen_version"), AppVersion::marketing());
        settings.setValue(QStringLiteral("input_device_uid"), TestMicrophone::sourceName());
    }
    if (!modelsFolder.isEmpty()) {
        const QString name = WhisperCppParakeetPackage::convertedFileName();
        const QString target = home.filePath(QStringLiteral("data/Vexlo/models/parakeet/") + name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A link spares copying the model; removing the temporary home deletes the link and not
        // its target.
        if (!QFile::link(QDir(modelsFolder).filePath(name), target)) {
            start.error = QStringLiteral("cannot link the model");
            return start;
        }
    }

    DesktopWindows windows;
    QProcess process;
    process.setProcessEnvironment(environment);
    // Both output streams go to the null device, so unread output cannot fill a pipe and stall the
    // application.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(application, {});
    if (!process.waitForStarted(10000)) {
        start.error = application + QStringLiteral(": ") + process.errorString();
        return start;
    }
    const qint64 processId = process.processId();
    while (clock.elapsed() < 30000 && process.state() == QProcess::Running) {
        if (!windows.withTitle(QStringLiteral("Vexlo"), processId).isEmpty()) {
            start.firstWindow = clock.nsecsElapsed() / 1e9;
            break;
        }
        QThread::usleep(2000);
    }

    RealTimeMicrophone microphone;
    if (!modelsFolder.isEmpty() && start.firstWindow) {
        // A short dictation with the shortcut (press to start, press again to stop).
        XTestKeys keys;
        if (!microphone.start(speechWav) || !keys.isValid()) {
            start.error = QStringLiteral("no microphone or keyboard for the dictation");
        } else {
            // The first press comes after one second, the second about 1.55 s after it: 50 ms of
            // holding and a 1500 ms pause.
            for (const int pause : {1000, 1500}) {
                QThread::msleep(pause);
                keys.pressShortcut();
                QThread::msleep(50);
                keys.releaseShortcut();
            }
        }
    }

    // Settled: the time given has passed and the resident size has not grown for two seconds
    // (a model being loaded grows it).
    qint64 resident = 0;
    QElapsedTimer steady;
    steady.start();
    // With idleSeconds 10 the wait ends 10 s after the launch without a model, and at most about
    // 310 s after it with one.
    const double limit = idleSeconds + (modelsFolder.isEmpty() ? 0 : 300);
    while (process.state() == QProcess::Running && clock.elapsed() < limit * 1000) {
        const qint64 now = statusField(processId, "VmRSS");
        // Growth counts from the last mark, so slow growth adds up: from a mark of 200000 kB,
        // 201000 changes nothing and 201025 restarts the two seconds.
        if (now > resident + 1024) {
            resident = now;
            steady.restart();
        }
        if (clock.elapsed() >= idleSeconds * 1000 && steady.elapsed() >= 2000)
            break;
        QThread::msleep(100);
    }
    // Read before the process is told to stop, as its /proc entry goes away with it.
    start.residentKilobytes = statusField(processId, "VmRSS");
    start.threads = int(statusField(processId, "Threads"));
    if (process.state() != QProcess::Running)
        start.error = QStringLiteral("the application ended by itself");
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    if (!start.firstWindow && start.error.isEmpty())
        start.error = QStringLiteral("no window titled \"Vexlo\" appeared");
    return start;
}
