/*
 * Builds small QML snippets with a QuibSymbol as the root of their own window and judges the
 * result by pixels, item properties and log lines. Each test calls show(), checks that a view came
 * back, then reaches the inner image through glyph(). Drawing tests wait for that image to report
 * ready before grabbing a frame, since an earlier grab could miss the symbol. main() chooses the
 * platform and the renderer before the application object exists.
 */
#include "LogCapture.h"
#include "QuickItems.h"
#include "ui/QmlModule.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// QuibSymbol as a view uses it: in a window of its own, drawn by the software renderer.
class TestQuibSymbol : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> show(const QByteArray &qml)
    {
        // The view owns the engine the component is built with, so the created item can outlive
        // the local component. A null result means that the QML failed to build or the window was
        // never exposed; the tests check for it first.
        auto view = std::make_unique<QQuickView>();
        view->setColor(Qt::black);
        view->setResizeMode(QQuickView::SizeViewToRootObject);
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport Vexlo\n" + qml, QUrl());
        auto *root = qobject_cast<QQuickItem *>(component.create());
        if (!root) {
            qWarning() << component.errorString();
            return nullptr;
        }
        view->setContent(QUrl(), nullptr, root);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

    static constexpr int imageReady = 1; // Image.Ready

    // Load status and pulse opacity are read from this inner item, while `pulsing` is set on the
    // root object.
    static QQuickItem *glyph(QQuickView &view)
    {
        return QuickItems::find(&view, QStringLiteral("quibSymbolGlyph"));
    }

private Q_SLOTS:
    // The types must be registered before the first snippet that imports Vexlo is compiled.
    void initTestCase() { QmlModule::registerTypes(); }

    void drawsTheTintedSymbolAtItsSize()
    {
        auto view = show("QuibSymbol { name: \"stop.fill\"; color: \"#ff2814\"; size: 20 }");
        QVERIFY(view);
        // Size 20 gives a box 24 wide. The window takes its size from the root, so the corner
        // pixel checked below lies in the margin around the mark.
        QCOMPARE(view->rootObject()->implicitWidth(), 24.0);
        QTRY_COMPARE(glyph(*view)->property("status").toInt(), imageReady);
        const QImage frame = view->grabWindow();
        // The stop square's middle is the tint.
        const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        QCOMPARE(middle.rgb(), QColor(0xff, 0x28, 0x14).rgb());
        QCOMPARE(frame.pixelColor(0, 0).rgb(), QColor(Qt::black).rgb()); // outside the mark
    }

    void anUnknownNameShowsThePlaceholder()
    {
        // Capturing starts before the view is built, because the message may be logged while the
        // snippet loads.
        LogCapture log;
        auto view = show("QuibSymbol { name: \"not.a.symbol\"; color: \"white\"; size: 20 }");
        QVERIFY(view);
        QTRY_COMPARE(glyph(*view)->property("status").toInt(), imageReady);
        // The placeholder's frame runs along the box's edge.
        const QImage frame = view->grabWindow();
        QVERIFY(frame.pixelColor(frame.width() / 2, 2).alpha() > 128);
        QVERIFY(log.contains(
                QStringLiteral("[Vexlo.symbols] No icon for the symbol \"not.a.symbol\"")));
    }

    void pulsesWhilePulsing()
    {
        auto view = show("QuibSymbol { name: \"mic.fill\"; size: 16 }");
        QVERIFY(view);
        QQuickItem *mark = glyph(*view);
        QTest::qWait(100);
        QCOMPARE(mark->opacity(), 1.0);

        view->rootObject()->setProperty("pulsing", true);
        // Watched for up to five seconds: it fades down towards 0.45 and comes back up.
        qreal lowest = 1;
        bool rose = false;
        // 250 steps of 20 ms make the five seconds. The rise is tested against the lowest value of
        // the earlier steps: after a low of 0.45, an opacity above 0.75 ends the loop. Both halves
        // of the pulse are thus seen without relying on exact timing.
        for (int step = 0; step < 250 && !rose; ++step) {
            QTest::qWait(20);
            const qreal now = mark->opacity();
            rose = lowest < 0.5 && now > lowest + 0.3;
            lowest = std::min(lowest, now);
        }
        QVERIFY2(rose, qPrintable(QString::number(lowest)));
        QVERIFY2(lowest >= 0.44, qPrintable(QString::number(lowest)));

        view->rootObject()->setProperty("pulsing", false);
        // Full opacity has to return at once, with no event loop in between; the wait that follows
        // shows that no leftover animation step lowers it again.
        QCOMPARE(mark->opacity(), 1.0);
        QTest::qWait(200);
        QCOMPARE(mark->opacity(), 1.0);
    }
};

int main(int argc, char *argv[])
{
    // The platform plugin is chosen while QGuiApplication is constructed, so these variables have
    // to be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication application(argc, argv);
    TestQuibSymbol test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestQuibSymbol.moc"
