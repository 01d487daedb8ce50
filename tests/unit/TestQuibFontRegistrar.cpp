#include "LogCapture.h"
#include "platform/desktop/QuibFontRegistrar.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

class TestQuibFontRegistrar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersWhatItFinds()
    {
        const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
        if (!QFile::exists(font))
            QSKIP("No DejaVu font on this machine");
        QTemporaryDir resources, bundle;
        QDir(resources.path()).mkdir(QStringLiteral("Fonts"));
        // Found in the first place, in a later place, and a file that is no font.
        QVERIFY(QFile::copy(
                font, resources.filePath(QStringLiteral("Fonts/DMSerifDisplay-Regular.ttf"))));
        QVERIFY(QFile::copy(font, bundle.filePath(QStringLiteral("SpaceGrotesk-Variable.ttf"))));
        QFile broken(bundle.filePath(QStringLiteral("InterVariable.ttf")));
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a font") > 0);
        broken.close();

        LogCapture log;
        QuibFontRegistrar::registerFonts({resources.filePath(QStringLiteral("Fonts")),
                                          resources.path(),
                                          bundle.filePath(QStringLiteral("Fonts")), bundle.path()});
        QCOMPARE(log.lines(),
                 (QStringList{"[QuibFonts] MISSING DMSerifDisplay-Italic.ttf in any bundle",
                              "[QuibFonts] FAIL InterVariable: ?",
                              "[QuibFonts] MISSING GeistMono-Variable.ttf in any bundle",
                              "[QuibFonts] registered 2/5 fonts total"}));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")));
    }

    void healthyStartLogsNothing()
    {
        const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFile::exists(font))
            QSKIP("No DejaVu font on this machine");
        QTemporaryDir folder;
        for (const QString &name : QuibFontRegistrar::baseNames())
            QVERIFY(QFile::copy(font, folder.filePath(name + QStringLiteral(".ttf"))));
        LogCapture log;
        QuibFontRegistrar::registerFonts({folder.path()});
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
