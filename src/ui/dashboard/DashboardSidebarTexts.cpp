/*
 * Turns raw setting values from QML into the sidebar's display strings. Each setting value first
 * passes through text(), which separates a missing value from a present one; the model and
 * settings code then does the wording.
 */
#include "ui/dashboard/DashboardSidebarTexts.h"

#include "core/shell/AppVersion.h"
#include "models/AppSettings.h"
#include "models/STTProvider.h"

#include <QQmlEngine>

#include <optional>

namespace {

// A null variant is caught before toString(), which would make it an empty string: no value gives
// nullopt, a stored empty string stays a string.
std::optional<QString> text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

void DashboardSidebarTexts::registerSingleton()
{
    qmlRegisterSingletonType<DashboardSidebarTexts>(
            "Vexlo", 1, 0, "SidebarTexts", [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                return new DashboardSidebarTexts(engine);
            });
}

QString DashboardSidebarTexts::modelName(const QVariant &sttProvider) const
{
    return modelDisplayName(sttProviderFromSetting(text(sttProvider).value_or(QString())));
}

QString DashboardSidebarTexts::profileName(const QVariant &displayName) const
{
    return AppSettings::normalizedProfileDisplayName(text(displayName));
}

QString DashboardSidebarTexts::profileInitials(const QVariant &displayName) const
{
    return AppSettings::profileInitials(text(displayName));
}

QString DashboardSidebarTexts::version() const
{
    return AppVersion::displayString();
}
