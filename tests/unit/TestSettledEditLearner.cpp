/*
 * Feeds series of scratchpad texts through a learner that waits for an edit to settle, then
 * compares the word pairs that reach the dictionary. Text goes in through the scratchpad, the
 * installed learner watches it, and the dictionary receives at most one result for each finished
 * edit. An edit ends when the delay runs out, when the active pad changes or when flush() is
 * called, and the tests cover these three ways in turn. One test leaves the learner out and wires
 * the scratchpad's hook straight to the dictionary, to show the difference.
 */
#include "TempHome.h"
#include "core/text/DictionaryStore.h"
#include "core/text/SettledEditLearner.h"
#include "models/DictationSettings.h"
#include "storage/ScratchpadStore.h"
#include "support/SettingsStore.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

using Row = DictionaryStore::Row;

// Reduces the entries to wrong/correct pairs and keeps their order, so a comparison also checks
// the order of learning.
QList<Row> rowsOf(const QList<DictionaryEntry> &entries)
{
    QList<Row> rows;
    for (const DictionaryEntry &entry : entries)
        rows.append({entry.wrongWord, entry.correctWord});
    return rows;
}

// The scratchpad and the dictionary as the application connects them, auto-learning on, with
// the page showing one pad.
struct Fixture
{
    // Declaration order matters: the config path comes from home, and each later object is built
    // on an earlier one. Destruction runs in reverse, so the folder goes last.
    TempHome home;
    SettingsStore settingsStore{home.configHome() + QStringLiteral("/Vexlo/Vexlo.json")};
    DictationSettings settings{settingsStore};
    DictionaryStore dictionary{settings};
    ScratchpadStore scratchpad{settingsStore};
    QUuid pad;

    Fixture()
    {
        settingsStore.setValue(QStringLiteral("auto_learn_enabled"), true);
        // Starts from an empty dictionary, so tests can compare the whole list. It also happens
        // before a test attaches its signal spy, so this change is not counted.
        dictionary.setEntries({});
        pad = scratchpad.pads().constFirst().id;
        scratchpad.setActivePadID(pad);
    }

    // Types the texts one after the other, as the editor reports each keystroke.
    void type(const QStringList &texts)
    {
        for (const QString &text : texts)
            scratchpad.updateContent(pad, text);
    }
};

} // namespace

class TestSettledEditLearner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void learnsOnceTheEditSettles_data()
    {
        QTest::addColumn<QStringList>("keystrokes"); // the first is the text before the edit
        QTest::addColumn<QList<Row>>("learned");

        QTest::newRow("two backspaces, then the right letters typed at the end")
                << QStringList{"Ich nutze Kubernetis", "Ich nutze Kuberneti", "Ich nutze Kubernet",
                               "Ich nutze Kubernete", "Ich nutze Kubernetes"}
                << QList<Row>{{"Kubernetis", "Kubernetes"}};
        QTest::newRow("a correction in the middle, letter by letter")
                << QStringList{"Das Postgras Setup", "Das Postgra Setup", "Das Postgr Setup",
                               "Das Postgre Setup", "Das Postgres Setup"}
                << QList<Row>{{"Postgras", "Postgres"}};
        // A pair that differs only in letter case still counts as a correction.
        QTest::newRow("a change of case, letter by letter")
                << QStringList{"Code auf github", "Code auf Github", "Code auf GitHub"}
                << QList<Row>{{"github", "GitHub"}};
        QTest::newRow("only deleting at the end")
                << QStringList{"Ich nutze Kubernetes", "Ich nutze Kubernete"} << QList<Row>{};
        QTest::newRow("only deleting in the middle")
                << QStringList{"Das Postgres Setup", "Das Postgre Setup", "Das Postgr Setup"}
                << QList<Row>{};
        // From "Post" to "Postgr" the word has only grown, so the net change is an unfinished word
        // and teaches nothing, whatever the steps between looked like.
        QTest::newRow("a word half typed in the middle")
                << QStringList{"Das Post Setup", "Das Posgt Setup", "Das Post Setup",
                               "Das Postg Setup", "Das Postgr Setup"}
                << QList<Row>{};
        // The first and last texts are equal, so no net change is left to learn.
        QTest::newRow("a deletion typed back")
                << QStringList{"Ich nutze Kubernetes", "Ich nutze Kubernete", "Ich nutze Kubernetes"}
                << QList<Row>{};
    }

    void learnsOnceTheEditSettles()
    {
        QFETCH(QStringList, keystrokes);
        QFETCH(QList<Row>, learned);
        Fixture fixture;
        SettledEditLearner learner(fixture.dictionary, 300ms);
        learner.install(fixture.scratchpad);
        QSignalSpy changed(&fixture.dictionary, &DictionaryStore::entriesChanged);

        fixture.type(keystrokes);
        // type() makes its calls back to back and this check follows at once, well inside the 300
        // ms delay.
        QVERIFY(fixture.dictionary.entries().isEmpty()); // nothing while the edit goes on
        // Waits for the pending flag and not for an entry, because several rows expect no entry.
        // Without it an empty dictionary could just mean the edit was still open.
        QTRY_VERIFY_WITH_TIMEOUT(!learner.hasPendingEdit(), 10000);
        QCOMPARE(rowsOf(fixture.dictionary.entries()), learned);
        // One signal for the whole edit, however many keystrokes it took, and none when nothing
        // was learned.
        QCOMPARE(changed.count(), learned.isEmpty() ? 0 : 1);
    }

    void theStoresOwnHookAloneLearnsTheTruncation()
    {
        // What the learner prevents: each keystroke handed straight to learning.
        Fixture fixture;
        fixture.scratchpad.setAutoLearnHook([&fixture](const QString &before, const QString &after) {
            fixture.dictionary.learn(before, after);
        });
        // The second text has lost its last letter, and the hook passes on that single step as if
        // it were a finished correction.
        fixture.type({"Ich nutze Kubernetes", "Ich nutze Kubernete"});
        QCOMPARE(rowsOf(fixture.dictionary.entries()), (QList<Row>{{"Kubernetes", "Kubernete"}}));
    }

    void anotherPadOrLeavingThePageEndsTheEditAtOnce()
    {
        Fixture fixture;
        // With a delay of one hour the timer cannot end the edit during the test, so only the
        // change of pad can.
        SettledEditLearner learner(fixture.dictionary, 1h);
        learner.install(fixture.scratchpad);
        fixture.type({"Ich nutze Kubernetis", "Ich nutze Kubernetes"});
        QVERIFY(learner.hasPendingEdit());
        const ScratchpadPad other = fixture.scratchpad.createPad();
        fixture.scratchpad.setActivePadID(other.id);
        QCOMPARE(rowsOf(fixture.dictionary.entries()), (QList<Row>{{"Kubernetis", "Kubernetes"}}));

        // Points type() at the new pad, which is now the active one.
        fixture.pad = other.id;
        fixture.type({"Das Postgras Setup", "Das Postgres Setup"});
        // A null id means that no pad is shown, which ends the edit just as another pad does.
        fixture.scratchpad.setActivePadID(QUuid());
        QCOMPARE(rowsOf(fixture.dictionary.entries()).constLast(), Row("Postgras", "Postgres"));
    }

    void separateEditsAreLearnedSeparately()
    {
        Fixture fixture;
        SettledEditLearner learner(fixture.dictionary, 1h);
        learner.install(fixture.scratchpad);
        fixture.type({"Kubernetis und Postgras", "Kubernetes und Postgras"});
        learner.flush();
        // One text is enough here: the text before this edit is what the first edit left behind.
        // The pair Kubernetis/Kubernetes is therefore not part of the second comparison.
        fixture.type({"Kubernetes und Postgres"});
        learner.flush();
        QCOMPARE(rowsOf(fixture.dictionary.entries()),
                 (QList<Row>{{"Kubernetis", "Kubernetes"}, {"Postgras", "Postgres"}}));
    }
};

QTEST_GUILESS_MAIN(TestSettledEditLearner)
#include "TestSettledEditLearner.moc"
