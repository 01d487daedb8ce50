#include "LogCapture.h"
#include "platform/desktop/QuibFontRegistrar.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

// Fixture folders filled with copies of the fonts this build bundles.
class TestQuibFontRegistrar : public QObject
{
    Q_OBJECT

    static QString bundled(const QString &name)
    {
        return QStringLiteral(VEXLO_BUILD_RESOURCE_DIR "/Fonts/") + name + QStringLiteral(".ttf");
    }

    static bool writeCorrupt(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("not a font") > 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QuibFontRegistrar::baseNames().size(), 14);
        for (const QString &name : QuibFontRegistrar::baseNames())
            QVERIFY2(QFile::exists(bundled(name)), qPrintable(bundled(name)));
    }

    void registersFromThePlacesInOrder_data()
    {
        QTest::addColumn<QString>("absent");
        QTest::addColumn<QString>("corruptFirst"); // a broken copy first, a good one later
        QTest::addColumn<QString>("corruptLater"); // a good copy first, a broken one later
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("all in the bundle's Fonts folder") << ""
                                                          << ""
                                                          << "" << QStringList();
        QTest::newRow("one absent")
                << "Inter-Medium"
                << ""
                << ""
                << QStringList{"[QuibFonts] MISSING Inter-Medium.ttf in any bundle",
                               "[QuibFonts] registered 13/14 fonts total"};
        QTest::newRow("in two places: the first") << ""
                                                  << ""
                                                  << "GeistMono-Medium" << QStringList();
        QTest::newRow("a corrupt file, not looked for further")
                << ""
                << "SpaceGrotesk-Bold"
                << ""
                << QStringList{"[QuibFonts] FAIL SpaceGrotesk-Bold: ?",
                               "[QuibFonts] registered 13/14 fonts total"};
    }

    void registersFromThePlacesInOrder()
    {
        QFETCH(QString, absent);
        QFETCH(QString, corruptFirst);
        QFETCH(QString, corruptLater);
        QFETCH(QStringList, lines);

        // The places as the application searches them; every good copy sits in the last
        // bundle's Fonts folder, the earlier places are empty unless a row puts a file there.
        QTemporaryDir resources, bundle;
        QVERIFY(QDir(resources.path()).mkdir(QStringLiteral("Fonts")));
        QVERIFY(QDir(bundle.path()).mkdir(QStringLiteral("Fonts")));
        const QString first = resources.filePath(QStringLiteral("Fonts"));
        const QString later = bundle.filePath(QStringLiteral("Fonts"));
        for (const QString &name : QuibFontRegistrar::baseNames()) {
            if (name == absent)
                continue;
            const QString file = name + QStringLiteral(".ttf");
            if (name == corruptFirst)
                QVERIFY(writeCorrupt(first + QLatin1Char('/') + file));
            if (name == corruptLater) {
                QVERIFY(QFile::copy(bundled(name), first + QLatin1Char('/') + file));
                QVERIFY(writeCorrupt(later + QLatin1Char('/') + file));
                continue;
            }
            QVERIFY(QFile::copy(bundled(name), later + QLatin1Char('/') + file));
        }

        LogCapture log;
        QuibFontRegistrar::registerFonts({first, resources.path(), later, bundle.path()});
        QCOMPARE(log.lines(), lines);
    }

    // Qt accepts a file that is registered already, so a second call is as quiet as the first.
    void aSecondCallLogsNothing()
    {
        LogCapture log;
        QuibFontRegistrar::registerFonts();
        QuibFontRegistrar::registerFonts();
        QCOMPARE(log.lines(), QStringList());
    }
};

int main(int argc, char *argv[])
{
    // The font database needs a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    TestQuibFontRegistrar test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestQuibFontRegistrar.moc"
