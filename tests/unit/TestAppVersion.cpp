#include "BuildConfig.h"
#include "core/shell/AppVersion.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(OptionalText)

class TestAppVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayString_data()
    {
        QTest::addColumn<OptionalText>("marketing");
        QTest::addColumn<OptionalText>("build");
        QTest::addColumn<QString>("display");

        const OptionalText none;
        QTest::newRow("version and build")
                << OptionalText("1.4.0") << OptionalText("57") << "1.4.0 (57)";
        QTest::newRow("build equals version")
                << OptionalText("1.4.0") << OptionalText("1.4.0") << "1.4.0";
        QTest::newRow("blank build") << OptionalText("1.4.0") << OptionalText("   ") << "1.4.0";
        QTest::newRow("no build") << OptionalText("1.4.0") << none << "1.4.0";
        QTest::newRow("both trimmed before comparing")
                << OptionalText("  1.4.0 \n") << OptionalText(" 1.4.0\t") << "1.4.0";
        QTest::newRow("build trimmed") << OptionalText(" 2.0 ") << OptionalText(" 7 ") << "2.0 (7)";
        QTest::newRow("build compared exactly")
                << OptionalText("1.4") << OptionalText("1.4.0") << "1.4 (1.4.0)";
        QTest::newRow("no version") << none << OptionalText("57") << "Unbekannt";
        QTest::newRow("blank version") << OptionalText(" \n ") << OptionalText("57") << "Unbekannt";
        QTest::newRow("nothing") << none << none << "Unbekannt";
    }

    void displayString()
    {
        QFETCH(OptionalText, marketing);
        QFETCH(OptionalText, build);
        QFETCH(QString, display);
        QCOMPARE(AppVersion::makeDisplayString(marketing, build), display);
        QCOMPARE(AppVersion::displayString({marketing, build}), display);
    }

    void marketingAndBuild_data()
    {
        QTest::addColumn<OptionalText>("rawMarketing");
        QTest::addColumn<OptionalText>("rawBuild");
        QTest::addColumn<QString>("marketing");
        QTest::addColumn<OptionalText>("build");

        QTest::newRow("trimmed") << OptionalText(" 1.4.0\n") << OptionalText("\t57 ") << "1.4.0"
                                 << OptionalText("57");
        QTest::newRow("absent") << OptionalText() << OptionalText() << "0.0.0" << OptionalText();
        QTest::newRow("blank") << OptionalText("  ") << OptionalText("\n") << "0.0.0"
                               << OptionalText();
    }

    void marketingAndBuild()
    {
        QFETCH(OptionalText, rawMarketing);
        QFETCH(OptionalText, rawBuild);
        QFETCH(QString, marketing);
        QFETCH(OptionalText, build);
        const AppVersion::Info info{rawMarketing, rawBuild};
        QCOMPARE(AppVersion::marketing(info), marketing);
        QCOMPARE(AppVersion::build(info), build);
    }

    // The running values come from the project's one version declaration.
    void bakedInFromTheProject()
    {
        QFile lists(QStringLiteral(VEXLO_SOURCE_DIR "/CMakeLists.txt"));
        QVERIFY(lists.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral(R"(project\(Vexlo VERSION ([0-9.]+))"))
                        .match(QString::fromUtf8(lists.readAll()));
        QVERIFY(match.hasMatch());
        QCOMPARE(AppVersion::marketing(), match.captured(1));
        QCOMPARE(AppVersion::build(), OptionalText(QStringLiteral(VEXLO_BUILD_NUMBER)));
        QCOMPARE(AppVersion::displayString(),
                 match.captured(1) + QStringLiteral(" (" VEXLO_BUILD_NUMBER ")"));
    }
};

QTEST_GUILESS_MAIN(TestAppVersion)
#include "TestAppVersion.moc"
