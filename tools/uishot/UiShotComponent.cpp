/*
 * Collects the components in one list sorted by name, which static registrations fill and find()
 * searches, and turns a request's texts into what builders need: numbers, a QML map, a clock and a
 * calendar.
 */
#include "UiShotComponent.h"

#include <algorithm>

double UiShotRequest::number(const QString &name, double fallback) const
{
    bool ok = false;
    // An absent name gives an empty text, which does not parse, so it takes the fallback just as
    // "abc" does.
    const double value = arguments.value(name).toDouble(&ok);
    return ok ? value : fallback;
}

QVariantMap UiShotRequest::toVariantMap() const
{
    QVariantMap map;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument)
        map.insert(argument.key(), argument.value());
    return map;
}

std::function<QDateTime()> UiShotRequest::clock() const
{
    // The moment is copied into the function, so the clock outlives the request.
    if (now)
        return [moment = *now] { return moment; };
    return [] { return QDateTime::currentDateTime(); };
}

Calendar UiShotRequest::calendar() const
{
    const Calendar region = Calendar::current();
    return Calendar(region.timeZone(), firstWeekday.value_or(region.firstDayOfWeek()),
                    minimalDaysInFirstWeek.value_or(region.minimalDaysInFirstWeek()));
}

UiShotScene UiShotScene::failure(const QString &error)
{
    UiShotScene scene;
    scene.error = error;
    return scene;
}

const UiShotArgument *UiShotComponent::argument(const QString &name) const
{
    for (const UiShotArgument &candidate : arguments) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

namespace {

QList<UiShotComponent> &registry()
{
    // Made on first use, since registrations run in static initialisers whose order across source
    // files is not fixed.
    static QList<UiShotComponent> components;
    return components;
}

} // namespace

void UiShotRegistry::add(UiShotComponent component)
{
    QList<UiShotComponent> &components = registry();
    // The first place whose name is not smaller: the list stays sorted, and a repeated name goes
    // before the older one, so find() meets the newer.
    const auto position =
            std::lower_bound(components.begin(), components.end(), component.name,
                             [](const UiShotComponent &existing, const QString &name) {
                                 return existing.name < name;
                             });
    components.insert(position, std::move(component));
}

const QList<UiShotComponent> &UiShotRegistry::all()
{
    return registry();
}

// The pointer holds until the next add(), which may move the list's elements.
const UiShotComponent *UiShotRegistry::find(const QString &name)
{
    for (const UiShotComponent &component : registry()) {
        if (component.name == name)
            return &component;
    }
    return nullptr;
}
