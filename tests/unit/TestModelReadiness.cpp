/*
 * Checks how a readiness value turns its status into the flags, texts and progress that views
 * read. The first tests compare plain values in C++, the next reads the same properties through a
 * script engine, and the last binds QML properties to a live store and lets its answer change. The
 * status is the source of the flags; label and detail are passed through as given.
 */
#include "AwaitTask.h"
#include "core/stt/GroqSTTReadinessStore.h"
#include "models/ModelReadiness.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Lets the optional be stored in a QVariant, as test columns are. It has to stand at global scope,
// before the column is added.
Q_DECLARE_METATYPE(std::optional<double>)

class TestModelReadiness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per status, with downloading split by its progress. Three relations hold through the
    // table: the menu bar row is hidden just for ready, a download can start when one is needed or
    // the last try failed, and downloading and loading both count as working.
    void flagsFollowTheStatus_data()
    {
        QTest::addColumn<ModelReadinessStatus>("status");
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<bool>("isWorking");
        QTest::addColumn<bool>("isReady");
        QTest::addColumn<bool>("needsDownload");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("canStartDownload");
        // Values are matched to columns by position. The last six are all bool, so Qt's type check
        // does not notice two that were swapped; keep the order when adding a column.
        QTest::addColumn<bool>("showsMenuBarRow");
        using S = ModelReadinessStatus;
        // Absent progress, which is different from a progress of 0.0. Unknown has the same flags
        // as notDownloaded: until something else is known, a download is offered.
        const std::optional<double> none;
        // status, progress, working, ready, needsDownload, failed, canStart, menuBarRow
        QTest::newRow("unknown") << S::unknown() << none << false << false << true << false << true
                                 << true;
        QTest::newRow("notDownloaded")
                << S::notDownloaded() << none << false << false << true << false << true << true;
        QTest::newRow("downloading without progress")
                << S::downloading(none, QStringLiteral("3.0 MB")) << none << true << false << false
                << false << false << true;
        // Progress 0.0 is a real value and must not be read as "none". The expected value is
        // wrapped in an optional because a bare double would not match the column's type.
        QTest::newRow("downloading at 0.0")
                << S::downloading(0.0, QStringLiteral("0.0 MB")) << std::optional<double>(0.0)
                << true << false << false << false << false << true;
        QTest::newRow("downloading at 0.5")
                << S::downloading(0.5, QString()) << std::optional<double>(0.5) << true << false
                << false << false << false << true;
        // Loading counts as working but has no progress, so a view cannot take the presence of a
        // number as the sign of work.
        QTest::newRow("loading") << S::loading() << none << true << false << false << false << false
                                 << true;
        QTest::newRow("ready") << S::ready() << none << false << true << false << false << false
                               << false;
        // A failure does not set needsDownload, yet canStartDownload is true so the user can try
        // again.
        QTest::newRow("failed") << S::failed(QStringLiteral("kaputt")) << none << false << false
                                << false << true << true << true;
    }

    void flagsFollowTheStatus()
    {
        QFETCH(ModelReadinessStatus, status);
        // Fixed texts that have nothing to do with the status, to show that they come back
        // unchanged.
        const ModelReadiness readiness(status, QStringLiteral("label"), QStringLiteral("detail"));
        QCOMPARE(readiness.status(), status);
        QCOMPARE(readiness.label(), QStringLiteral("label"));
        QCOMPARE(readiness.detail(), QStringLiteral("detail"));
        // QTEST fetches the expected value from the column of that name, which saves a QFETCH per
        // flag.
        QTEST(readiness.progress(), "progress");
        QTEST(readiness.isWorking(), "isWorking");
        QTEST(readiness.isReady(), "isReady");
        QTEST(readiness.needsDownload(), "needsDownload");
        QTEST(readiness.failed(), "failed");
        QTEST(readiness.canStartDownload(), "canStartDownload");
        QTEST(readiness.showsMenuBarRow(), "showsMenuBarRow");
    }

    void equalityComparesEveryFieldAndPayload()
    {
        using S = ModelReadinessStatus;
        const QString label = QStringLiteral("Laden");
        QCOMPARE(ModelReadiness(S::ready(), label, QStringLiteral("a")),
                 ModelReadiness(S::ready(), label, QStringLiteral("a")));
        // Each inequality below changes one thing at a time, so a field left out of the comparison
        // is caught on its own line.
        QVERIFY(ModelReadiness(S::ready(), label, QStringLiteral("a"))
                != ModelReadiness(S::ready(), label, QStringLiteral("b")));
        QVERIFY(S::downloading(0.5, label) != S::downloading(0.6, label));
        // Without this distinction, the step from "no progress known" to 0.0 would look like no
        // change at all.
        QVERIFY(S::downloading(std::nullopt, label) != S::downloading(0.0, label));
        QVERIFY(S::downloading(0.5, QStringLiteral("1.0 MB")) != S::downloading(0.5, label));
        QVERIFY(S::failed(QStringLiteral("a")) != S::failed(QStringLiteral("b")));
        QVERIFY(S::unknown() != S::notDownloaded());
    }

    // Views read the flags, the texts and the progress (a number, or undefined when absent).
    void qmlReadsTheValues()
    {
        QJSEngine engine;
        const QJSValue zero = engine.toScriptValue(
                ModelReadiness(ModelReadinessStatus::downloading(0.0, QStringLiteral("0.0 MB")),
                               QStringLiteral("Lädt"), QStringLiteral("0.0 MB")));
        // In script 0 is falsy, just as undefined is. Views therefore have to test for undefined,
        // and the type is checked here as well as the value.
        QVERIFY(zero.property(QStringLiteral("progress")).isNumber());
        QCOMPARE(zero.property(QStringLiteral("progress")).toNumber(), 0.0);
        QVERIFY(zero.property(QStringLiteral("isWorking")).toBool());
        QCOMPARE(zero.property(QStringLiteral("label")).toString(), QStringLiteral("Lädt"));
        // The status is readable as an object of its own. For downloading, its message is the text
        // given to the status, not the readiness label.
        QCOMPARE(zero.property(QStringLiteral("status")).property(QStringLiteral("name")).toString(),
                 QStringLiteral("downloading"));
        QCOMPARE(zero.property(QStringLiteral("status"))
                         .property(QStringLiteral("message"))
                         .toString(),
                 QStringLiteral("0.0 MB"));

        const QJSValue ready = engine.toScriptValue(
                ModelReadiness(ModelReadinessStatus::ready(), QStringLiteral("Bereit"), QString()));
        QVERIFY(ready.property(QStringLiteral("progress")).isUndefined());
        QVERIFY(!ready.property(QStringLiteral("showsMenuBarRow")).toBool());
    }

    // A binding on a provider's readiness follows its change signal.
    void qmlBindingsFollowAProvider()
    {
        // The lambda copies the shared pointer, so the test and the store look at the same bool
        // and the test can change the answer later.
        auto hasKey = std::make_shared<bool>(false);
        // Declared before the engine and the view, so it is destroyed after them and the bindings
        // never point at a store that is gone.
        GroqSTTReadinessStore store([hasKey]() -> QCoro::Task<bool> { co_return *hasKey; });
        QQmlEngine engine;
        // Set before the component is created, because the bindings look up "provider" when they
        // are first evaluated. The context does not take ownership.
        engine.rootContext()->setContextProperty(QStringLiteral("provider"), &store);
        QQmlComponent component(&engine);
        component.setData(R"(import QtQml
QtObject {
    property bool ready: provider.modelReadiness.isReady
    property bool menuBarRow: provider.modelReadiness.showsMenuBarRow
    property string state: provider.modelReadiness.status.name
})",
                          QUrl());
        std::unique_ptr<QObject> view(component.create());
        // create() gives null when the QML does not load; the message then names the reason.
        QVERIFY2(view, qPrintable(component.errorString()));
        // Without a key the store reads as failed from the start, before the test has called
        // refresh().
        QCOMPARE(view->property("ready").toBool(), false);
        QCOMPARE(view->property("state").toString(), QStringLiteral("failed"));

        *hasKey = true;
        // Changing the bool sends no signal. The store asks again in refresh(), and its change
        // signal makes the three bindings evaluate anew.
        QVERIFY(awaitTask(store.refresh()).succeeded());
        QCOMPARE(view->property("ready").toBool(), true);
        QCOMPARE(view->property("menuBarRow").toBool(), false);
        QCOMPARE(view->property("state").toString(), QStringLiteral("ready"));
    }
};

// No GUI application is needed, since the component imports QtQml and no visual types.
QTEST_GUILESS_MAIN(TestModelReadiness)
#include "TestModelReadiness.moc"
