/*
 * Pins down the data behind the onboarding without drawing anything: the order, text keys and
 * phases of the steps, the presence of a text for each key, and the splitting of titles into base
 * and brand runs. fullFlow() feeds both the row-by-row comparison and the key check, so a new step
 * needs a row in the first and texts in the strings table for the second. Titles are tested in two
 * stages, first as runs and then as the markup or plain text made from them.
 */
#include "models/OnboardingStep.h"
#include "models/OnboardingTitle.h"
#include "support/StringsTable.h"
#include "ui/onboarding/OnboardingTitleText.h"

#include <QTest>

// Registers both enum-like types with Qt's meta-type system, through which addColumn and QFETCH
// pass the values of a row.
Q_DECLARE_METATYPE(OnboardingStepKind)
Q_DECLARE_METATYPE(OnboardingPhase)

namespace {

using Case = OnboardingStepKind::Case;
using Runs = QList<OnboardingTitleRun>;

OnboardingTitleRun base(const QString &text)
{
    return {text, OnboardingTitleRun::Style::base};
}

OnboardingTitleRun brand(const QString &text)
{
    return {text, OnboardingTitleRun::Style::brand};
}

} // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
// Lets a failed comparison print a run, for example as brand(b). Qt Test frees the returned text
// with delete[], so it must come from qstrdup. The specialisation has to stand before the first
// comparison that uses it. Passing both values to one arg() call keeps a "%1" inside a run's text
// from being replaced.
template<>
char *toString(const OnboardingTitleRun &run)
{
    const char *style = run.style == OnboardingTitleRun::Style::brand ? "brand" : "base";
    return qstrdup(qPrintable(QStringLiteral("%1(%2)").arg(QLatin1String(style), run.text)));
}
} // namespace QTest
QT_END_NAMESPACE

class TestOnboardingSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty ctaKey column stands for a step without such a key; welcome and done are the two
    // that have one. The feature steps differ in their feature but all belong to the discover
    // phase.
    void fullFlowIsTheJourney_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<OnboardingStepKind>("kind");
        QTest::addColumn<QString>("prefix"); // of the eyebrow, title and lead keys
        QTest::addColumn<QString>("ctaKey");
        QTest::addColumn<OnboardingPhase>("phase");
        const auto feature = [](OnboardingFeature value) {
            return OnboardingStepKind::feature(value);
        };
        int index = 0;
        // The index counts up with each call, so the order of the calls below is the expected
        // order of the steps: hotkey, the fourth call, gets index 3. A row put in the middle moves
        // all later ones.
        const auto row = [&index](const char *id, OnboardingStepKind kind, const char *prefix,
                                  const char *cta, OnboardingPhase phase) {
            QTest::newRow(id) << index++ << QString::fromLatin1(id) << kind
                              << QString::fromLatin1(prefix) << QString::fromLatin1(cta) << phase;
        };
        using Phase = OnboardingPhase;
        row("welcome", Case::hero, "onboarding.welcome", "onboarding.welcome.cta", Phase::welcome);
        row("mic", Case::permMic, "onboarding.mic", "", Phase::setup);
        row("a11y", Case::permA11y, "onboarding.a11y", "", Phase::setup);
        row("hotkey", Case::hotkey, "onboarding.hotkey", "", Phase::setup);
        row("parakeet", Case::parakeet, "onboarding.parakeet", "", Phase::setup);
        row("inline", feature(OnboardingFeature::inline_), "onboarding.inline", "", Phase::discover);
        row("selection", feature(OnboardingFeature::selection), "onboarding.selection", "",
            Phase::discover);
        row("cleanup", feature(OnboardingFeature::cleanup), "onboarding.cleanup", "",
            Phase::discover);
        row("dictionary", feature(OnboardingFeature::dictionary), "onboarding.dictionary", "",
            Phase::discover);
        row("pill", feature(OnboardingFeature::pill), "onboarding.pill", "", Phase::discover);
        row("ai", Case::ai, "onboarding.ai", "", Phase::ai);
        row("try", Case::tryIt, "onboarding.try", "", Phase::finish);
        row("done", Case::done, "onboarding.done", "onboarding.done.cta", Phase::finish);
    }

    void fullFlowIsTheJourney()
    {
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(OnboardingStepKind, kind);
        QFETCH(QString, prefix);
        QFETCH(QString, ctaKey);
        QFETCH(OnboardingPhase, phase);

        const QList<OnboardingStep> &steps = OnboardingStep::fullFlow();
        // The size is checked before indexing, since a list that is too short would otherwise be
        // read past its end; the last row uses index 12.
        QCOMPARE(steps.size(), 13);
        const OnboardingStep &step = steps[index];
        QCOMPARE(step.id(), id);
        QVERIFY(step.kind() == kind);
        QCOMPARE(step.eyebrowKey(), prefix + QStringLiteral(".eyebrow"));
        QCOMPARE(step.titleKey(), prefix + QStringLiteral(".title"));
        QCOMPARE(step.leadKey(), prefix + QStringLiteral(".lead"));
        // The missing key must be nullopt and not an empty string, so the empty column is
        // translated before comparing.
        QCOMPARE(step.ctaKey(), ctaKey.isEmpty() ? std::nullopt : std::optional<QString>(ctaKey));
        QCOMPARE(step.kind().phase(), phase);
    }

    void kindsAndPhases()
    {
        // Two feature kinds are equal only if their features are equal too, while the phase is the
        // same for both.
        const auto inlineKind = OnboardingStepKind::feature(OnboardingFeature::inline_);
        const auto pillKind = OnboardingStepKind::feature(OnboardingFeature::pill);
        QVERIFY(inlineKind != pillKind);
        QVERIFY(inlineKind == OnboardingStepKind::feature(OnboardingFeature::inline_));
        QCOMPARE(inlineKind.phase(), OnboardingPhase::discover);
        QCOMPARE(pillKind.phase(), OnboardingPhase::discover);

        QCOMPARE(fromRawValue<OnboardingPhase>(u"ai"), std::optional(OnboardingPhase::ai));
        // Raw values must match exactly: neither upper case nor a trailing space is forgiven. The
        // names tryIt and hero belong to kinds of steps and must not pass for phases.
        for (const char *text : {"AI", "ai ", "", "tryIt", "hero"})
            QCOMPARE(fromRawValue<OnboardingPhase>(QString::fromLatin1(text)), std::nullopt);
        QCOMPARE(allCases<OnboardingPhase>(),
                 (QList<OnboardingPhase>{OnboardingPhase::welcome, OnboardingPhase::setup,
                                         OnboardingPhase::discover, OnboardingPhase::ai,
                                         OnboardingPhase::finish}));
        QCOMPARE(labelKey(OnboardingPhase::setup), QStringLiteral("onboarding.phase.setup.label"));
        QCOMPARE(subKey(OnboardingPhase::setup), QStringLiteral("onboarding.phase.setup.sub"));
    }

    // Every language has the base table's keys (TestLocalization); so a key in the base table
    // has a text everywhere.
    void everyKeyHasAText()
    {
        // The path is put together at compile time from the source directory, so the table in the
        // source tree is read.
        const StringsTable table = StringsTable::load(
                QStringLiteral(VEXLO_SOURCE_DIR "/resources/share/Vexlo_Vexlo.bundle/"
                                                "Localizable.strings"));
        // The navigation keys belong to no step or phase, so they are listed by hand; the loops
        // collect the rest.
        QStringList keys{QStringLiteral("onboarding.nav.back"),
                         QStringLiteral("onboarding.nav.next"),
                         QStringLiteral("onboarding.nav.skip")};
        for (const OnboardingStep &step : OnboardingStep::fullFlow()) {
            keys << step.eyebrowKey() << step.titleKey() << step.leadKey();
            if (step.ctaKey())
                keys << *step.ctaKey();
        }
        for (OnboardingPhase phase : allCases<OnboardingPhase>())
            keys << labelKey(phase) << subKey(phase);
        // The key is the failure message, so the first one without a text is named.
        for (const QString &key : keys)
            QVERIFY2(table.contains(key), qPrintable(key));
    }

    // Empty runs are left out: "«b»" gives one brand run and an empty title none. An opening
    // marker without its partner is dropped but still splits the text, so "a«b" gives two base
    // runs. A closing marker alone stays in the text, and so does a second opening marker inside a
    // brand word.
    void titleRuns_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Runs>("runs");
        QTest::newRow("no markers") << "abc" << Runs{base("abc")};
        QTest::newRow("one brand word") << "a«b»c" << Runs{base("a"), brand("b"), base("c")};
        QTest::newRow("only a brand word") << "«b»" << Runs{brand("b")};
        QTest::newRow("two brand words")
                << "a«b» and «c»" << Runs{base("a"), brand("b"), base(" and "), brand("c")};
        QTest::newRow("unclosed") << "a«b" << Runs{base("a"), base("b")};
        QTest::newRow("closing marker alone") << "a»b" << Runs{base("a»b")};
        QTest::newRow("nested opening") << "a«b«c»d" << Runs{base("a"), brand("b«c"), base("d")};
        QTest::newRow("empty") << "" << Runs{};
    }

    void titleRuns()
    {
        QFETCH(QString, title);
        QFETCH(Runs, runs);
        QCOMPARE(onboardingTitle(title), runs);
    }

    // A title is shown as the text it holds, whatever a translation puts into it.
    void styledTitleEscapesEveryRun()
    {
        // Colours appear in the markup with alpha first: 46, 171, 115 becomes #ff2eab73, and white
        // with alpha 245 becomes #f5ffffff. The input puts special characters inside and outside
        // the brand word and a line break at the start of the last run. The break must come out as
        // a real <br>, while the tags in the text are escaped.
        const QColor green(46, 171, 115);
        const QColor white(255, 255, 255, 245);
        QCOMPARE(OnboardingTitleText::styled(QStringLiteral("a<b>&c«<i>\"x\"»\nd"), green, white),
                 QStringLiteral("<font color=\"#f5ffffff\">a&lt;b&gt;&amp;c</font>"
                                "<font color=\"#ff2eab73\">&lt;i&gt;&quot;x&quot;</font>"
                                "<font color=\"#f5ffffff\"><br>d</font>"));
        // An empty title gives an empty string, not an empty font element.
        QCOMPARE(OnboardingTitleText::styled(QString(), green, white), QString());
        // The plain form drops paired markers only; the surplus closing one at the end remains.
        QCOMPARE(OnboardingTitleText::plain(QStringLiteral("a«b» and «c»»")),
                 QStringLiteral("ab and c»"));
    }
};

QTEST_GUILESS_MAIN(TestOnboardingSteps)
#include "TestOnboardingSteps.moc"
