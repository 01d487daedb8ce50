/*
 * Checks that the bundled typefaces, once registered, are really the ones Qt uses and not
 * substitutes or imitations. face() builds a font request and ink() renders it and adds up the
 * coverage, so that two faces can be compared by what they draw. QFontInfo and QRawFont tell which
 * face a request ended up with. The fonts are registered once in initTestCase(), and the other
 * cases depend on that.
 */
#include "LogCapture.h"
#include "platform/desktop/QuibFontRegistrar.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>

// The typefaces the build bundles, as the views get them once the registrar has run.
class TestQuibFonts : public QObject
{
    Q_OBJECT

    // How much of a sample line the face covers: heavier weights lay down more ink.
    static qint64 ink(const QFont &font)
    {
        // Black text on a transparent image leaves the coverage in the alpha channel alone. The
        // fill is needed because a new QImage holds uninitialised pixels.
        QImage image(900, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Hamburgefonstiv 0123"));
        }
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(line[x]);
        }
        return sum;
    }

    static QFont face(const QString &family, int weight, bool italic = false)
    {
        QFont font(family);
        // A size in pixels does not depend on the screen's resolution, which keeps the ink of
        // different faces comparable.
        font.setPixelSize(48);
        font.setWeight(QFont::Weight(weight));
        font.setItalic(italic);
        return font;
    }

private Q_SLOTS:
    void initTestCase()
    {
        LogCapture log;
        QuibFontRegistrar::registerFonts();
        // The registrar logs missing and failed fonts, so silence means that they all loaded. If
        // this fails, Qt Test runs none of the cases below.
        QCOMPARE(log.lines(), QStringList());
    }

    void weightsResolveToTheirFamily_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QList<int>>("weights");
        // The weights must be listed in ascending order, because the test compares each with the
        // one before it.
        QTest::newRow("Space Grotesk") << "Space Grotesk" << QList<int>{300, 400, 500, 600, 700};
        QTest::newRow("Inter") << "Inter" << QList<int>{400, 500, 600, 700};
        QTest::newRow("Geist Mono") << "Geist Mono" << QList<int>{400, 500, 600};
        QTest::newRow("DM Serif Display") << "DM Serif Display" << QList<int>{400};
    }

    void weightsResolveToTheirFamily()
    {
        QFETCH(QString, family);
        QFETCH(QList<int>, weights);
        qint64 previous = 0;
        for (const int weight : weights) {
            const QFont font = face(family, weight);
            const QFontInfo info(font);
            // Qt quietly substitutes another font when a family or weight is absent. QFontInfo
            // describes the match it found, and QRawFont names the font actually loaded.
            QCOMPARE(info.family(), family);
            QCOMPARE(info.weight(), weight);
            QCOMPARE(QRawFont::fromFont(font).familyName(), family);
            const qint64 covered = ink(font);
            // Starting from 0, even the first weight has to draw something. If 500 fell back to
            // the 400 face, both sums would be equal and the strict comparison would fail.
            QVERIFY2(covered > previous, qPrintable(QString::number(weight)));
            previous = covered;
        }
    }

    void theSerifHasItsItalic()
    {
        const QFont italic = face(QStringLiteral("DM Serif Display"), 400, true);
        QVERIFY(QFontInfo(italic).italic());
        // Qt can slant an upright face when no italic exists. The style name comes from the loaded
        // font, so it tells a real italic from a slanted one.
        QCOMPARE(QRawFont::fromFont(italic).styleName(), QStringLiteral("Italic"));
        QVERIFY(ink(italic) != ink(face(QStringLiteral("DM Serif Display"), 400)));
    }

    void textFacesCoverTheInterfaceLanguages_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("italic");
        QTest::newRow("DM Serif Display") << "DM Serif Display" << false;
        QTest::newRow("DM Serif Display italic") << "DM Serif Display" << true;
        QTest::newRow("Space Grotesk") << "Space Grotesk" << false;
        QTest::newRow("Inter") << "Inter" << false;
    }

    void textFacesCoverTheInterfaceLanguages()
    {
        QFETCH(QString, family);
        QFETCH(bool, italic);
        const QRawFont raw = QRawFont::fromFont(face(family, 400, italic));
        QCOMPARE(raw.familyName(), family);
        // A raw font stands for one face without fallback, so a letter it lacks is not covered up
        // by another font. The spaces only separate the groups and are skipped.
        for (const QChar character : QStringLiteral("ČĆĐŠŽčćđšž äöüß ÄÖÜ ñÑ")) {
            if (!character.isSpace())
                QVERIFY2(raw.supportsCharacter(character), qPrintable(QString(character)));
        }
    }
};

int main(int argc, char *argv[])
{
    // Fonts and raw glyphs need a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // before.
    QGuiApplication application(argc, argv);
    TestQuibFonts test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestQuibFonts.moc"
