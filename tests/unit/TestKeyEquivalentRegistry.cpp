/*
 * Pins which key combinations a KeyEquivalentRegistry reports as taken. One data-driven test asks
 * a freshly built registry; the other adds and removes shortcut texts on a single instance and
 * reads the effect back through contains(), so the order of its steps matters.
 */
#include "hotkey/KeyEquivalentRegistry.h"

#include <QTest>

class TestKeyEquivalentRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesTheExactModifiers_data()
    {
        QTest::addColumn<KeyboardShortcut>("shortcut");
        QTest::addColumn<bool>("taken");

        const auto ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+C") << KeyboardShortcut(Qt::Key_C, ctrl) << true;
        QTest::newRow("Ctrl+Shift+Z")
                << KeyboardShortcut(Qt::Key_Z, ctrl | Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+Alt+C") << KeyboardShortcut(Qt::Key_C, ctrl | Qt::AltModifier) << false;
        QTest::newRow("Ctrl+Shift+C")
                << KeyboardShortcut(Qt::Key_C, ctrl | Qt::ShiftModifier) << false;
        QTest::newRow("Super+C") << KeyboardShortcut(Qt::Key_C, Qt::MetaModifier) << false;
    }

    void matchesTheExactModifiers()
    {
        QFETCH(KeyboardShortcut, shortcut);
        QFETCH(bool, taken);
        // Nothing is added here, so the rows expecting true rest on what the registry holds from
        // construction.
        const KeyEquivalentRegistry registry;
        QCOMPARE(registry.contains(shortcut), taken);
    }

    void viewsRegisterTheirOwn()
    {
        KeyEquivalentRegistry registry;
        const KeyboardShortcut find(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!registry.contains(find));
        // Two views bind it; it stays taken until both are gone.
        registry.add(QStringLiteral("Ctrl+F"));
        // The other spelling must count as the same combination and raise the count to two.
        registry.add(QStringLiteral("ctrl+f"));
        registry.remove(QStringLiteral("Ctrl+F"));
        QVERIFY(registry.contains(find));
        registry.remove(QStringLiteral("Ctrl+F"));
        QVERIFY(!registry.contains(find));
        // One removal too many: if it took the count to -1, the next add would only reach 0 and
        // the combination would stay free.
        registry.remove(QStringLiteral("Ctrl+F"));
        registry.add(QStringLiteral("Ctrl+F"));
        QVERIFY(registry.contains(find));

        // Sequences of two chords and unreadable texts are left out.
        registry.add(QStringLiteral("Ctrl+K, Ctrl+S"));
        registry.add(QStringLiteral("Ctrl+Nonsense"));
        // Asks for the first chord alone, which must not be taken from the sequence.
        QVERIFY(!registry.contains(KeyboardShortcut(Qt::Key_K, Qt::ControlModifier)));
    }
};

QTEST_GUILESS_MAIN(TestKeyEquivalentRegistry)
#include "TestKeyEquivalentRegistry.moc"
