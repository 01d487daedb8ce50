#include "support/BundledToolPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString &path, QFileDevice::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") < 0)
        return false;
    file.close();
    return file.setPermissions(permissions);
}

constexpr QFileDevice::Permissions readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
constexpr QFileDevice::Permissions executable =
        readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup;

} // namespace

class TestBundledToolPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBuildsResourceFolderIsFoundNextToTheBinary()
    {
        const BundledToolPaths tools = BundledToolPaths::application();
        QCOMPARE(QFileInfo(tools.resourceFolder()).canonicalFilePath(),
                 QFileInfo(QStringLiteral(VEXLO_BUILD_RESOURCE_DIR)).canonicalFilePath());
        const std::optional<QString> tool = tools.executablePath(QStringLiteral("whisper-cli"));
        QVERIFY(tool);
        QCOMPARE(QFileInfo(*tool).canonicalFilePath(),
                 QFileInfo(QStringLiteral(VEXLO_BUILD_RESOURCE_DIR "/Tools/whisper-cli"))
                         .canonicalFilePath());
    }

    void lookupsInAResourceFolder()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath(QStringLiteral("Tools/whisper-cli")), executable));
        QVERIFY(writeFile(root.filePath(QStringLiteral("Tools/not-executable")), readable));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Tools/a-folder")));
        QVERIFY(writeFile(root.filePath(QStringLiteral("Models/ggml-base.bin")), readable));
        QVERIFY(writeFile(root.filePath(QStringLiteral("Stray")), readable));
        const BundledToolPaths tools(root.path());

        QCOMPARE(tools.resourceDirectory(QStringLiteral("Tools")),
                 root.filePath(QStringLiteral("Tools")));
        QCOMPARE(tools.resourceDirectory(QStringLiteral("Stray")),
                 std::nullopt); // a file, not a folder
        QCOMPARE(tools.resourceDirectory(QStringLiteral("Missing")), std::nullopt);

        QCOMPARE(tools.executablePath(QStringLiteral("whisper-cli")),
                 root.filePath(QStringLiteral("Tools/whisper-cli")));
        QCOMPARE(tools.executablePath(QStringLiteral("not-executable")), std::nullopt);
        QCOMPARE(tools.executablePath(QStringLiteral("a-folder")), std::nullopt);
        QCOMPARE(tools.executablePath(QStringLiteral("missing")), std::nullopt);

        QCOMPARE(tools.bundledModelPath(QStringLiteral("ggml-base.bin")),
                 root.filePath(QStringLiteral("Models/ggml-base.bin")));
        QCOMPARE(tools.bundledModelPath(QStringLiteral("ggml-small.bin")), std::nullopt);
    }

    void withoutItsFoldersNothingIsFound()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath(QStringLiteral("whisper-cli")), executable));
        QVERIFY(writeFile(root.filePath(QStringLiteral("ggml-base.bin")), readable));
        for (const BundledToolPaths &tools :
             {BundledToolPaths(root.path()), BundledToolPaths(QString())}) {
            QCOMPARE(tools.executablePath(QStringLiteral("whisper-cli")), std::nullopt);
            QCOMPARE(tools.bundledModelPath(QStringLiteral("ggml-base.bin")), std::nullopt);
            QCOMPARE(tools.resourceDirectory(QStringLiteral("Models")), std::nullopt);
        }
    }
};

QTEST_GUILESS_MAIN(TestBundledToolPaths)
#include "TestBundledToolPaths.moc"
