#include "LogCapture.h"
#include "platform/desktop/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

namespace {

// A name of its own, so the test never meets a running application.
const QString applicationId = QStringLiteral("app.vexlo.SingleInstanceTest");

QDBusConnection connection(const QString &name)
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartActivatesTheFirst()
    {
        QCOMPARE(SingleInstance::objectPath(QStringLiteral("app.vexlo.Vexlo")),
                 QStringLiteral("/app/vexlo/Vexlo"));
        auto first = std::make_unique<SingleInstance>(applicationId, connection("first"));
        QCOMPARE(first->claim(), SingleInstance::Role::primary);
        QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

        // Another process of the session, as far as the bus can tell.
        SingleInstance second(applicationId, connection("second"));
        QCOMPARE(second.claim(), SingleInstance::Role::secondary);
        QVERIFY(second.activatePrimary());
        QTRY_COMPARE(activations.count(), 1);
        QVERIFY(second.activatePrimary());
        QTRY_COMPARE(activations.count(), 2);

        // Once the first has gone, the next start is the first again.
        first.reset();
        SingleInstance third(applicationId, connection("third"));
        QCOMPARE(third.claim(), SingleInstance::Role::primary);
    }

    void ownerThatDoesNotAnswer()
    {
        // Something else holds the name but serves no application there.
        QDBusConnection squatter = connection("squatter");
        QCOMPARE(squatter.interface()->registerService(applicationId).value(),
                 QDBusConnectionInterface::ServiceRegistered);
        SingleInstance start(applicationId, connection("start"));
        QCOMPARE(start.claim(), SingleInstance::Role::secondary);
        LogCapture log;
        QVERIFY(!start.activatePrimary(2000));
        QCOMPARE(log
                         .linesStartingWith(QStringLiteral(
                                 "[Vexlo.instance] Vexlo is already running but did not answer: "))
                         .size(),
                 1);
        squatter.interface()->unregisterService(applicationId);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
