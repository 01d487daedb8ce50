/*
 * Runs the uishot program once per call and gathers its results into a Result that outlives the
 * run. The picture and the item dump pass through files in a temporary folder, which is deleted
 * when run() returns, so both are loaded before that.
 */
#include "UiShot.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

QJsonObject UiShot::Result::item(const QString &objectName) const
{
    for (const QJsonValue &value : items) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("objectName")).toString() == objectName)
            return object;
    }
    return {};
}

QString UiShot::program()
{
    return QStringLiteral(VEXLO_UISHOT_PROGRAM);
}

UiShot::Result UiShot::run(const QString &component, const QStringList &options)
{
    Result result;
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("shot.png"));
    const QString json = folder.filePath(QStringLiteral("shot.json"));
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(
            program(),
            QStringList{component, QStringLiteral("--out"), png, QStringLiteral("--dump"), json}
                    + options);
    // Also false if the program could not start; exitCode then keeps its -1, and image and items
    // stay empty.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.errorOutput = QStringLiteral("uishot did not finish");
        return result;
    }
    // A crash has no meaningful exit code and is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errorOutput = QString::fromUtf8(process.readAllStandardError());
    if (QFile::exists(png))
        result.image.load(png);
    QFile dump(json);
    if (dump.open(QIODevice::ReadOnly))
        result.items = QJsonDocument::fromJson(dump.readAll()).array();
    return result;
}
