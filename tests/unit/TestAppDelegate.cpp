#include "LogCapture.h"
#include "app/AppDelegate.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

class TestAppDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launchAsksForTheFirstWindowOnce()
    {
        AppDelegate delegate({QStringLiteral("vexlo")});
        QSignalSpy posts(&delegate, &AppDelegate::openDashboardPosted);
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        qint64 postedAfter = -1;
        connect(&delegate, &AppDelegate::openDashboardPosted, this,
                [&] { postedAfter = clock.elapsed(); });

        delegate.applicationDidFinishLaunching();
        // The fonts were registered before the container was made, not here.
        QVERIFY(log.linesStartingWith(QStringLiteral("[QuibFonts]")).isEmpty());
        QCOMPARE(posts.count(), 0);
        QTRY_COMPARE(posts.count(), 1);
        QVERIFY2(postedAfter >= 95 && postedAfter < 2000, qPrintable(QString::number(postedAfter)));
        QTest::qWait(300);
        QCOMPARE(posts.count(), 1);
        QVERIFY(!delegate.applicationShouldTerminateAfterLastWindowClosed());
    }

    void reopenPostsOnceWhateverIsVisible_data()
    {
        QTest::addColumn<bool>("hasVisibleWindows");
        QTest::newRow("no window") << false;
        QTest::newRow("a window is up") << true;
    }

    void reopenPostsOnceWhateverIsVisible()
    {
        QFETCH(bool, hasVisibleWindows);
        AppDelegate delegate({QStringLiteral("vexlo")});
        QSignalSpy posts(&delegate, &AppDelegate::openDashboardPosted);
        QVERIFY(delegate.applicationShouldHandleReopen(hasVisibleWindows));
        QCOMPARE(posts.count(), 0); // in the next pass of the event loop
        QTRY_COMPARE(posts.count(), 1);
        QTest::qWait(200);
        QCOMPARE(posts.count(), 1);
    }
};

int main(int argc, char *argv[])
{
    // The delegate runs in a GUI application, but needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    TestAppDelegate test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestAppDelegate.moc"
