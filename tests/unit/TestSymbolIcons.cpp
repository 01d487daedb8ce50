/*
 * Checks the drawing of named symbols in a given size, colour and weight, and the image provider
 * that reads these from a query string. Images are judged by their pixels: the sum of alpha values
 * measures how much is drawn, and a colour check finds pixels that stray from the tint. Provider
 * results are compared with a direct call using the expected values. The program has its own
 * main(), which selects a platform without a display before the application object exists.
 */
#include "LogCapture.h"
#include "app/SymbolIcon.h"
#include "app/SymbolImageProvider.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

namespace {

// The drawing's coverage: the sum of its alpha.
qint64 ink(const QImage &image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

// Every drawn pixel has the tint's colour (premultiplied edges put aside) and at most its alpha.
bool onlyTinted(const QImage &image, const QColor &tint)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            // One step of tolerance for rounding: with a tint alpha of 128, up to 129 is accepted.
            if (pixel.alpha() > tint.alpha() + 1)
                return false;
            // Faint pixels are left out because premultiplied storage keeps few colour steps for
            // them. At alpha 64 a channel has only 64 steps, so one step is already about 4 of 255
            // when converted back.
            if (pixel.alpha() > 64
                && (qAbs(pixel.red() - tint.red()) > 8 || qAbs(pixel.green() - tint.green()) > 8
                    || qAbs(pixel.blue() - tint.blue()) > 8))
                return false;
        }
    return true;
}

} // namespace

class TestSymbolIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the manifest names is exactly what is compiled in, and each one draws.
    void everyManifestNameHasItsOwnDrawing()
    {
        const QStringList names = SymbolIcon::names();
        QVERIFY(names.size() >= 70);
        // A set drops duplicates, so equal sizes mean that no name occurs twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QStringList files;
        for (const QString &name : names)
            files.append(name + QStringLiteral(".svg"));
        // Sorted only after the suffix is added, because that changes the order: "house" sorts
        // before "house.fill", but "house.fill.svg" before "house.svg".
        files.sort();
        QCOMPARE(QDir(QStringLiteral(":/symbols"))
                         .entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name),
                 files);

        const QSize size(48, 48);
        const QImage placeholder = SymbolIcon::placeholder(size, Qt::white);
        LogCapture log;
        for (const QString &name : names) {
            const QImage image = SymbolIcon::image(name, size, Qt::white);
            QVERIFY2(image != placeholder, qPrintable(name));
            // Neither empty nor a filled square: a mark on a transparent ground.
            const qint64 covered = ink(image);
            // Full coverage would be 48 * 48 * 255 = 587520. The drawing has to lie above a
            // fiftieth of that, 11750, and below three quarters, 440640.
            QVERIFY2(covered > 48 * 48 * 255 / 50 && covered < 48 * 48 * 255 * 3 / 4,
                     qPrintable(name));
        }
        // An empty log shows that no name took the path for unknown symbols.
        QCOMPARE(log.lines(), QStringList());
    }

    // A ".fill" drawing is the filled form of its outline.
    void filledFormsCoverMoreThanTheirOutlines()
    {
        int pairs = 0;
        for (const QString &name : SymbolIcon::names()) {
            if (!name.endsWith(QLatin1String(".fill")))
                continue;
            // ".fill" has five characters, so "mic.fill" becomes "mic".
            const QString outline = name.chopped(5);
            if (!SymbolIcon::exists(outline))
                continue;
            ++pairs;
            // The filled form must cover over a fifth more: an outline of 100000 asks for more
            // than 120000.
            QVERIFY2(ink(SymbolIcon::image(name, QSize(48, 48), Qt::white))
                             > ink(SymbolIcon::image(outline, QSize(48, 48), Qt::white)) * 6 / 5,
                     qPrintable(name));
        }
        // Without a minimum the test would also pass if the loop had found no pair to compare.
        QVERIFY(pairs >= 8);
    }

    void drawsInTheTintAndFollowsTheWeight()
    {
        const QColor red(255, 40, 20);
        QVERIFY(onlyTinted(SymbolIcon::image(QStringLiteral("globe"), QSize(40, 40), red), red));
        // A half-transparent tint must carry over to the drawing, whose pixels may then be no more
        // opaque than the tint.
        QColor halfBlue(20, 80, 255, 128);
        const QImage translucent =
                SymbolIcon::image(QStringLiteral("house.fill"), QSize(40, 40), halfBlue);
        QVERIFY(onlyTinted(translucent, halfBlue));

        const QSize size(64, 64);
        const qint64 light = ink(SymbolIcon::image(QStringLiteral("plus"), size, red, 100));
        // No weight is given, so the default applies, and its coverage has to lie between weights
        // 100 and 700.
        const qint64 regular = ink(SymbolIcon::image(QStringLiteral("plus"), size, red));
        const qint64 bold = ink(SymbolIcon::image(QStringLiteral("plus"), size, red, 700));
        QVERIFY(light < regular && regular < bold);
        QCOMPARE(SymbolIcon::strokeWidth(SymbolIcon::regularWeight), 2.0);
    }

    void weightNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("weight"); // 0: not a weight
        QTest::newRow("ultralight") << "ultralight" << 100;
        QTest::newRow("regular") << "regular" << 400;
        QTest::newRow("semibold, any case") << " SemiBold" << 600;
        QTest::newRow("black") << "black" << 900;
        QTest::newRow("a number") << "700" << 700;
        // A number out of range is refused, not clamped, unlike the size in the provider's query.
        QTest::newRow("out of range") << "1200" << 0;
        QTest::newRow("nonsense") << "heavyish" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void weightNames()
    {
        QFETCH(QString, text);
        QFETCH(int, weight);
        // A refused text yields no value, which value_or() turns into the 0 used in the table.
        QCOMPARE(SymbolIcon::weightFromName(text).value_or(0), weight);
    }

    void anUnknownNameDrawsThePlaceholderAndIsLoggedOnce()
    {
        LogCapture log;
        const QImage image =
                SymbolIcon::image(QStringLiteral("no.such.drawing"), QSize(32, 32), Qt::red);
        QCOMPARE(image, SymbolIcon::placeholder(QSize(32, 32), Qt::red));
        QVERIFY(ink(image) > 0);
        // A second request in another size must add no line, so the message is tied to the name
        // and not to the single image.
        SymbolIcon::image(QStringLiteral("no.such.drawing"), QSize(16, 16), Qt::red);
        QCOMPARE(log.lines(),
                 QStringList{"[Vexlo.symbols] No icon for the symbol \"no.such.drawing\""});
        // A name is never a path into the resources.
        QVERIFY(!SymbolIcon::exists(QStringLiteral("../symbols/mic")));
    }

    void providerReadsTheQuery_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("weight");

        // "%23" is the encoded "#", which has to be decoded before the colour is read.
        QTest::newRow("encoded colour") << "mic.fill?color=%23ff2814&size=32&weight=bold" << QSize()
                                        << QSize(32, 32) << QColor(255, 40, 20) << 700;
        // Eight digits start with the alpha: 80 in hexadecimal is 128.
        QTest::newRow("colour as written") << "mic?color=#80ff2814&size=20" << QSize()
                                           << QSize(20, 20) << QColor(255, 40, 20, 128) << 400;
        QTest::newRow("bare hex, numeric weight") << "mic?color=ff2814&weight=600" << QSize()
                                                  << QSize(24, 24) << QColor(255, 40, 20) << 600;
        QTest::newRow("the item's source size wins")
                << "plus?size=12" << QSize(40, 40) << QSize(40, 40) << SymbolIcon::defaultColor()
                << 400;
        // Each unusable value falls back on its own default, so the image is still drawn in size
        // 24 and weight 400.
        QTest::newRow("nonsense falls back") << "plus?color=nocolour&size=-3&weight=x" << QSize()
                                             << QSize(24, 24) << SymbolIcon::defaultColor() << 400;
        // The size is cut to 1024, so a query cannot ask for an image of unlimited memory.
        QTest::newRow("bounded size") << "plus?size=100000" << QSize() << QSize(1024, 1024)
                                      << SymbolIcon::defaultColor() << 400;
    }

    void providerReadsTheQuery()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, size);
        QFETCH(QColor, color);
        QFETCH(int, weight);
        SymbolImageProvider provider;
        // The provider has to report the size it really used, which differs from the query when
        // the item asks for its own size or the bound applies.
        QSize reported;
        const QImage image = provider.requestImage(id, &reported, requested);
        QCOMPARE(reported, size);
        const QString name = id.section(QLatin1Char('?'), 0, 0);
        QCOMPARE(image, SymbolIcon::image(name, size, color, weight));
    }
};

int main(int argc, char *argv[])
{
    // Has to come before the application object, which chooses its platform plugin when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    TestSymbolIcons test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestSymbolIcons.moc"
