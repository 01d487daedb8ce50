// The translation panel's height for a state: expanded only for a preview whose translation is
// long (more than 180 characters, or two line feeds); the selected text never counts.
#include "app/windows/SelectionTranslationPanel.h"

#include <QTest>

class TestSelectionTranslationPanelHeight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heightFollowsTheTranslation_data();
    void heightFollowsTheTranslation();
};

void TestSelectionTranslationPanelHeight::heightFollowsTheTranslation_data()
{
    QTest::addColumn<SelectionTranslateState>("state");
    QTest::addColumn<qreal>("height");

    // The translation comes first here because it is what the rows vary, while the state's fields
    // start with the selection. The default selection is short, so it cannot influence the height.
    const auto preview = [](const QString &translation,
                            const QString &selection = QStringLiteral("kurz")) {
        return SelectionTranslateState::preview(
                {selection, translation, QStringLiteral("de"), QStringLiteral("en")});
    };
    // Exactly the longest translation that still counts as short; one more character tips it over.
    const QString a180 = QString(180, QLatin1Char('a'));
    // Copied into qreal so that the values match the type of the height column.
    const qreal compact = SelectionTranslationPanel::compactPanelHeight;
    const qreal expanded = SelectionTranslationPanel::expandedPanelHeight;

    QTest::newRow("180 characters") << preview(a180) << compact;
    QTest::newRow("181 characters") << preview(a180 + QLatin1Char('a')) << expanded;
    // Short in characters but three lines long, so the line feeds alone expand the panel.
    QTest::newRow("two line feeds") << preview(QStringLiteral("one\ntwo\nthree")) << expanded;
    QTest::newRow("one line feed") << preview(QStringLiteral("one\ntwo")) << compact;
    // Each CR LF pair is one character and no line feed.
    QTest::newRow("CR LF pairs") << preview(QStringLiteral("a\r\nb\r\nc\r\n")) << compact;
    // 180 graphemes of four UTF-16 units each.
    QTest::newRow("180 emoji with skin tone")
            << preview(QString::fromUtf8("👍🏽").repeated(180)) << compact;
    // The selection has 362 characters and two line feeds. It would expand the panel by either
    // rule if it were counted.
    QTest::newRow("long selection, short translation")
            << preview(QStringLiteral("short"), a180 + a180 + QStringLiteral("\n\n")) << compact;
    QTest::newRow("capturing") << SelectionTranslateState::capturing() << compact;
    QTest::newRow("translating") << SelectionTranslateState::translating(std::nullopt,
                                                                         QStringLiteral("fr"))
                                 << compact;
    // An error message that is long by both rules stays compact, since only a preview can expand.
    QTest::newRow("error") << SelectionTranslateState::error(a180 + a180 + QStringLiteral("\n\n"))
                           << compact;
    QTest::newRow("idle") << SelectionTranslateState::idle() << compact;
}

// The height is worked out from the state alone; no panel is created for it.
void TestSelectionTranslationPanelHeight::heightFollowsTheTranslation()
{
    QFETCH(SelectionTranslateState, state);
    QFETCH(qreal, height);
    QCOMPARE(SelectionTranslationPanel::heightFor(state), height);
}

QTEST_GUILESS_MAIN(TestSelectionTranslationPanelHeight)
#include "TestSelectionTranslationPanelHeight.moc"
