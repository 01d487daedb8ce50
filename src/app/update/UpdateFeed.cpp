/*
 * Parses the feed strictly: the first condition that fails yields nullopt, so a caller gets a
 * complete feed or none.
 */
#include "app/update/UpdateFeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

std::optional<UpdateFeed> UpdateFeed::parse(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON whose top level is an array is turned away here too.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue versionValue = object.value(QStringLiteral("version"));
    const QJsonValue pageValue = object.value(QStringLiteral("releasePage"));
    if (!versionValue.isString() || !pageValue.isString())
        return std::nullopt;

    const QString versionText = versionValue.toString().trimmed();
    qsizetype suffixIndex = 0;
    const QVersionNumber version = QVersionNumber::fromString(versionText, &suffixIndex);
    // The whole text must be consumed: "1.2.0-beta" parses up to index 5 of 10 characters and is
    // rejected, while "1.2.0" ends at 5 of 5.
    if (version.isNull() || suffixIndex != versionText.size())
        return std::nullopt;

    const QUrl page(pageValue.toString().trimmed(), QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty())
        return std::nullopt;
    return UpdateFeed{version, page};
}
