// The improve panel's height for a state: expanded only for a replacement whose before or after
// text is long (more than 120 characters, or two line feeds).
#include "app/windows/SelectionImprovePanel.h"

#include <QTest>

// Each row pairs a state with the height expected for it. The height is asked of the class,
// without a panel object, so the test needs no GUI application.
class TestSelectionImprovePanelHeight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heightFollowsTheLongerText_data();
    void heightFollowsTheLongerText();
};

void TestSelectionImprovePanelHeight::heightFollowsTheLongerText_data()
{
    QTest::addColumn<SelectionImproveState>("state");
    QTest::addColumn<qreal>("height");

    const auto replaced = [](const QString &before, const QString &after) {
        return SelectionImproveState::replaced({before, after});
    };
    const QString a120 = QString(120, QLatin1Char('a'));
    const QString shortText = QStringLiteral("kurz");
    // The rows name one of the panel's two heights instead of a number, so they hold when the
    // constants change. The local copies are `qreal` because a row's values must have exactly the
    // type of their column.
    const qreal compact = SelectionImprovePanel::compactPanelHeight;
    const qreal expanded = SelectionImprovePanel::expandedPanelHeight;

    QTest::newRow("120 characters") << replaced(a120, shortText) << compact;
    // The limit itself is still compact: 120 characters fit, one more expands.
    QTest::newRow("121 characters") << replaced(a120 + QLatin1Char('a'), shortText) << expanded;
    // 3 + 1 + 3 + 1 + 2 = 10 characters, far below the length limit, so the two line feeds alone
    // must expand the panel.
    QTest::newRow("10 characters, two line feeds")
            << replaced(QStringLiteral("abc\ndef\nxy"), shortText) << expanded;
    QTest::newRow("10 characters, one line feed")
            << replaced(QStringLiteral("abcd\nefghi"), shortText) << compact;
    // Each CR LF is one character, and no line feed.
    QTest::newRow("three CR LF pairs are no line feeds")
            << replaced(QStringLiteral("ab\r\ncd\r\nef\r\n"), shortText) << compact;
    // 117 letters and three pairs make 120 characters, though the string holds 123 UTF-16 units.
    // Counting units would expand it.
    QTest::newRow("CR LF pairs count by length, 120")
            << replaced(QString(117, QLatin1Char('a')) + QStringLiteral("\r\n\r\n\r\n"), shortText)
            << compact;
    // 118 + 3 = 121, just over the limit.
    QTest::newRow("CR LF pairs count by length, 121")
            << replaced(QString(118, QLatin1Char('a')) + QStringLiteral("\r\n\r\n\r\n"), shortText)
            << expanded;
    // 120 graphemes of four UTF-16 units each.
    QTest::newRow("120 emoji with skin tone")
            << replaced(QString::fromUtf8("👍🏽").repeated(120), shortText) << compact;
    // The long text is now the second one: either side is enough to expand the panel.
    QTest::newRow("short original, long improvement")
            << replaced(shortText, a120 + QLatin1Char('a')) << expanded;
    QTest::newRow("short improvement with two line feeds")
            << replaced(shortText, QStringLiteral("a\nb\nc")) << expanded;
    QTest::newRow("both short") << replaced(shortText, shortText) << compact;
    // 242 characters with two line feeds would pass both limits as a replacement; an error stays
    // compact whatever its message.
    QTest::newRow("error") << SelectionImproveState::error(a120 + a120 + QStringLiteral("\n\n"))
                           << compact;
    QTest::newRow("unchanged") << SelectionImproveState::unchanged() << compact;
    QTest::newRow("improving") << SelectionImproveState::improving() << compact;
}

void TestSelectionImprovePanelHeight::heightFollowsTheLongerText()
{
    QFETCH(SelectionImproveState, state);
    QFETCH(qreal, height);
    QCOMPARE(SelectionImprovePanel::heightFor(state), height);
}

QTEST_GUILESS_MAIN(TestSelectionImprovePanelHeight)
#include "TestSelectionImprovePanelHeight.moc"
