/*
 * Puts five controls from an inline QML column into a real window and has a helper process trigger
 * their accessibility actions. The column's root counts what the handlers did, so a test compares
 * the helper's printed reply first and the counter after it. Engine, window and root are built
 * once and shared by all tests, while the counters go back to zero before each test and each data
 * row. The event loop here has to keep turning while the helper runs, because this process answers
 * its calls.
 */
#include "QuickItems.h"
#include "ui/QmlModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// The theme's buttons, toggles and nav items over AT-SPI, as a screen reader uses them: each is
// found by its accessible name and its action does what a click does.
class TestQuibControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void actionsDoWhatAClickDoes_data();
    void actionsDoWhatAClickDoes();
    void disabledButtonIgnoresThePress();

private:
    // Runs the action from another process while this one keeps answering over AT-SPI.
    QString perform(const QString &name, const QString &action);
    QQuickItem *item(const char *objectName) { return QuickItems::find(m_view.get(), objectName); }

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_view;
    // Owned by this class: setParentItem() sets only the visual parent, so cleanupTestCase()
    // deletes the item itself.
    QQuickItem *m_root = nullptr;
};

void TestQuibControls::initTestCase()
{
    QmlModule::registerTypes();
    m_engine = std::make_unique<QQmlEngine>();
    m_view = std::make_unique<QQuickWindow>();
    m_view->setTitle(QStringLiteral("Quib controls"));
    QQmlComponent component(m_engine.get());
    // The handlers count on the column, their parent. The disabled button adds 100 instead of 1,
    // so a press that got through could not pass for one on "save". The toggle counts only when it
    // ends up checked.
    component.setData(R"(
import QtQuick
import Vexlo

Column {
    property int saved: 0
    property int closed: 0
    property int navigated: 0
    property int toggledOn: 0
    width: 240
    QuibButton { objectName: "save"; text: "Speichern"; onClicked: parent.saved++ }
    QuibButton { objectName: "off"; text: "Löschen"; enabled: false; onClicked: parent.saved += 100 }
    QuibIconButton { objectName: "close"; symbol: "xmark"; accessibleName: "Schließen"; onClicked: parent.closed++ }
    QuibToggle { objectName: "clean"; text: "Text bereinigen"; width: 240; onToggled: if (checked) parent.toggledOn++ }
    QuibNavItem { objectName: "history"; text: "Verlauf"; width: 240; onClicked: { parent.navigated++; selected = true } }
}
)",
                      QUrl(QStringLiteral("qrc:/TestQuibControls.qml")));
    // Stays null if the QML has errors or its root is not an item; errorString() then says why.
    m_root = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(m_root, qPrintable(component.errorString()));
    m_root->setParentItem(m_view->contentItem());
    m_view->resize(m_root->size().toSize());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestQuibControls::cleanupTestCase()
{
    // The item goes while its window and engine still exist, and the engine that created it goes
    // last.
    delete m_root;
    m_view.reset();
    m_engine.reset();
}

void TestQuibControls::init()
{
    // The toggle's checked state is not part of this reset; actionsDoWhatAClickDoes() sets it back
    // itself.
    for (const char *counter : {"saved", "closed", "navigated", "toggledOn"})
        m_root->setProperty(counter, 0);
}

// Returns what the helper printed to standard output, trimmed. A helper that does not start gives
// an empty string, which matches none of the expected replies.
QString TestQuibControls::perform(const QString &name, const QString &action)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlo-atspi-action"),
                  {QStringLiteral("--pid"), QString::number(QCoreApplication::applicationPid()),
                   QStringLiteral("--name"), name, QStringLiteral("--action"), action});
    // Our own event loop answers the other process's calls while it runs.
    QDeadlineTimer deadline(20000);
    // waitForFinished() would block this thread's event loop, and the helper would wait for
    // answers that cannot come. After 20 s the loop gives up and whatever was printed by then is
    // returned.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    QCoreApplication::processEvents();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestQuibControls::actionsDoWhatAClickDoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("reply");

    // The reply names the role, the action and the outcome, so each row also checks what kind of
    // control is announced: the nav item is a push button, the toggle a check box.
    QTest::newRow("button press") << "Speichern"
                                  << "Press"
                                  << "saved"
                                  << "push button Press done";
    // An icon-only button is found by its label.
    QTest::newRow("icon button press") << "Schließen"
                                       << "Press"
                                       << "closed"
                                       << "push button Press done";
    QTest::newRow("toggle toggle") << "Text bereinigen"
                                   << "Toggle"
                                   << "toggledOn"
                                   << "check box Toggle done";
    QTest::newRow("toggle press") << "Text bereinigen"
                                  << "Press"
                                  << "toggledOn"
                                  << "check box Press done";
    QTest::newRow("nav item press") << "Verlauf"
                                    << "Press"
                                    << "navigated"
                                    << "push button Press done";
}

void TestQuibControls::actionsDoWhatAClickDoes()
{
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(QString, counter);
    QFETCH(QString, reply);

    // Two rows use the same toggle. Left checked by the first, it would be switched off by the
    // second, and toggledOn would stay 0.
    if (QQuickItem *toggle = item("clean"))
        toggle->setProperty("checked", false);
    QCOMPARE(perform(name, action), reply);
    QTRY_COMPARE(m_root->property(counter.toUtf8().constData()).toInt(), 1);
    if (counter == QLatin1String("toggledOn"))
        QCOMPARE(item("clean")->property("checked").toBool(), true);
}

void TestQuibControls::disabledButtonIgnoresThePress()
{
    // The reply is not compared here; what counts is that the handler did not run. The pause after
    // it gives a late press time to show.
    perform(QStringLiteral("Löschen"), QStringLiteral("Press"));
    QTest::qWait(100);
    QCOMPARE(m_root->property("saved").toInt(), 0);
}

QTEST_MAIN(TestQuibControls)
#include "TestQuibControls.moc"
