/*
 * Runs the CMake font script in a child process and judges it by exit code, merged output and the
 * files it leaves. Each row prepares a scratch cache and a fake npm in a folder that becomes the
 * whole PATH, and only then starts the script. Failing rows check the message and what is left in
 * the cache; the succeeding row checks the output folder and that npm was not called.
 */
#include "FakeProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The step that brings the typefaces into the build, run as the script it also is, against a
// stand-in for npm and a cache folder of the test's own.
class TestFontPackages : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when the script times out or crashes. Failing rows ask for a code above 0 and
        // the good row for exactly 0, so -1 passes neither.
        int exitCode = -1;
        QString output;
    };

    // These names serve both as source files in the build's font cache and as cache entries for
    // the script, so a new font version has to be changed here too.
    static QStringList tarballs()
    {
        return {QStringLiteral("expo-google-fonts-dm-serif-display-0.4.2.tgz"),
                QStringLiteral("expo-google-fonts-space-grotesk-0.4.1.tgz"),
                QStringLiteral("expo-google-fonts-inter-0.4.3.tgz"),
                QStringLiteral("geist-1.7.2.tgz")};
    }

    // Replaces PATH rather than extending it, so an npm installed on the machine cannot be found
    // in place of the fake one. The rest of the environment is inherited.
    static Run runStep(const QString &cache, const QString &path, const QString &output)
    {
        QProcess cmake;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VEXLO_DEPS_CACHE"), cache);
        environment.insert(QStringLiteral("PATH"), path);
        cmake.setProcessEnvironment(environment);
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        // CMake wants -D definitions before -P; given after it, the output folder would not reach
        // the script as a variable.
        cmake.start(QStringLiteral(VEXLO_CMAKE_COMMAND),
                    {QStringLiteral("-DVEXLO_FONTS_OUTPUT=") + output, QStringLiteral("-P"),
                     QStringLiteral(VEXLO_SOURCE_DIR "/cmake/Fonts.cmake")});
        if (!cmake.waitForFinished(120000))
            return {};
        // exitCode() is only meaningful after a normal exit, so a crash is turned into -1.
        return {cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1,
                QString::fromUtf8(cmake.readAll())};
    }

private Q_SLOTS:
    void fetchesChecksAndCaches_data()
    {
        QTest::addColumn<QString>("cache"); // "empty", "complete" or the tarball made damaged
        QTest::addColumn<QString>("registry"); // "down", "hands out junk" or "no npm"
        QTest::addColumn<QString>("failure"); // empty: the step succeeds

        QTest::newRow("no registry, no cache")
                << "empty"
                << "down"
                << "Fonts: cannot get @expo-google-fonts/dm-serif-display@0.4.2: the npm registry "
                   "did not provide it";
        QTest::newRow("no npm, no cache")
                << "empty"
                << "no npm"
                << "Fonts: cannot get @expo-google-fonts/dm-serif-display@0.4.2: npm is not "
                   "installed";
        QTest::newRow("bad checksum")
                << "empty"
                << "hands out junk"
                << "Fonts: @expo-google-fonts/dm-serif-display@0.4.2 from the npm registry fails "
                   "its checksum";
        QTest::newRow("cache without registry") << "complete"
                                                << "down"
                                                << "";
        // The other three tarballs are intact, so the error has to name inter and not the first
        // package, as it does with an empty cache.
        QTest::newRow("damaged cache, no registry")
                << "expo-google-fonts-inter-0.4.3.tgz"
                << "down"
                << "Fonts: cannot get @expo-google-fonts/inter@0.4.3: the npm registry did not "
                   "provide it";
    }

    void fetchesChecksAndCaches()
    {
        QFETCH(QString, cache);
        QFETCH(QString, registry);
        QFETCH(QString, failure);

        QTemporaryDir scratch;
        const QString cacheFonts = scratch.filePath(QStringLiteral("cache/fonts"));
        QVERIFY(QDir().mkpath(cacheFonts));
        if (cache != QLatin1String("empty")) {
            for (const QString &tarball : tarballs()) {
                const QString copy = cacheFonts + QLatin1Char('/') + tarball;
                QVERIFY2(QFile::copy(QStringLiteral(VEXLO_FONTS_CACHE_DIR "/") + tarball, copy),
                         qPrintable(tarball));
                // Half a tarball keeps its proper name, so only a look at the content can tell
                // that it is damaged.
                if (tarball == cache)
                    QVERIFY(QFile::resize(copy, QFileInfo(copy).size() / 2));
            }
        }

        const QString bin = scratch.filePath(QStringLiteral("bin"));
        FakeProgram npm(bin, QStringLiteral("npm"));
        if (registry == QLatin1String("down")) {
            npm.setStandardError("npm error code ENOTFOUND\n");
            npm.setExitCode(1);
        } else if (registry == QLatin1String("hands out junk")) {
            // Leaves a file under the expected name with the wrong content, which makes the
            // checksum the thing that rejects it.
            npm.setScript(
                    QStringLiteral("echo junk > expo-google-fonts-dm-serif-display-0.4.2.tgz"));
        }
        if (registry != QLatin1String("no npm"))
            QVERIFY(npm.install());
        // Without npm nothing else may have created the folder; PATH then names an existing one
        // with no npm in it.
        QVERIFY(QDir().mkpath(bin));

        const QString output = scratch.filePath(QStringLiteral("out"));
        // The script gets the parent folder, while the tarballs were put in its fonts subfolder.
        const Run run = runStep(scratch.filePath(QStringLiteral("cache")), bin, output);
        if (!failure.isEmpty()) {
            QVERIFY2(run.exitCode > 0, qPrintable(run.output));
            // CMake wraps long messages over several lines; simplified() turns each run of white
            // space into one space, so the text can be matched whole.
            QVERIFY2(run.output.simplified().contains(failure), qPrintable(run.output));
            // Nothing damaged stays behind to be taken for a good copy next time.
            for (const QString &tarball : tarballs()) {
                QFile cached(cacheFonts + QLatin1Char('/') + tarball);
                // A tarball that is absent is fine. One that is present must equal the good copy
                // byte for byte, so the halved one must be gone after the run.
                if (!cached.open(QIODevice::ReadOnly))
                    continue;
                QFile good(QStringLiteral(VEXLO_FONTS_CACHE_DIR "/") + tarball);
                QVERIFY(good.open(QIODevice::ReadOnly));
                QVERIFY2(cached.readAll() == good.readAll(), qPrintable(tarball));
            }
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY(!npm.wasRun());
        const QStringList laidOut = QDir(output).entryList(QDir::Files, QDir::Name);
        // Comparing the complete sorted list catches a surplus file as well as a missing one.
        QCOMPARE(laidOut,
                 (QStringList{"DMSerifDisplay-Italic.ttf", "DMSerifDisplay-Regular.ttf",
                              "GeistMono-Medium.ttf", "GeistMono-Regular.ttf",
                              "GeistMono-SemiBold.ttf", "Inter-Bold.ttf", "Inter-Medium.ttf",
                              "Inter-Regular.ttf", "Inter-SemiBold.ttf", "OFL-DMSerifDisplay.txt",
                              "OFL-Geist.txt", "OFL-Inter.txt", "OFL-SpaceGrotesk.txt",
                              "SpaceGrotesk-Bold.ttf", "SpaceGrotesk-Light.ttf",
                              "SpaceGrotesk-Medium.ttf", "SpaceGrotesk-Regular.ttf",
                              "SpaceGrotesk-SemiBold.ttf"}));
        QFile licence(output + QStringLiteral("/OFL-Inter.txt"));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        QVERIFY(licence.readAll().contains("SIL Open Font License"));
    }
};

QTEST_GUILESS_MAIN(TestFontPackages)
#include "TestFontPackages.moc"
