#pragma once

#include "support/Calendar.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickItem;
class QQuickWindow;
// What a component of the snapshot tool is asked to show: its state and its arguments. An
// argument without a default is absent unless given, so "" and none stay apart.
struct UiShotRequest
{
    QString state;
    QMap<QString, QString> arguments;
    // --now, --first-weekday, --min-days.
    std::optional<QDateTime> now;
    std::optional<Qt::DayOfWeek> firstWeekday;
    std::optional<int> minimalDaysInFirstWeek;

    // The moment --now gives, else the system clock.
    std::function<QDateTime()> clock() const;
    // The system's time zone (TZ), the given first weekday and minimal days, else the region's.
    Calendar calendar() const;

    bool has(const QString &name) const { return arguments.contains(name); }
    QString text(const QString &name) const { return arguments.value(name); }
    // The argument read as a number; the fallback when absent or not a number.
    double number(const QString &name, double fallback) const;
    // All arguments for QML: `args.title`; an absent one reads as undefined.
    QVariantMap toVariantMap() const;
};

// One view made ready for its shot: QML source for the root item, loaded with the module
// "Vexlo", and the objects it sees by name. The scene owns the objects for the whole shot.
// Besides its own properties the QML sees `args` (the request's arguments) and `shotState`
// (every Item has a `state` of its own). A scene that cannot be made says why in `error`.
//
// `act`, when given, runs once the root is in the window and laid out, before the shot: it may
// send the window input, as a user's clicks and keys (UiShotInput.h). It returns what it could
// not do (an unknown key name, a missing item), or an empty text.
struct UiShotScene
{
    QByteArray qml;
    QVariantMap properties;
    std::vector<std::unique_ptr<QObject>> objects;
    QString error = {};
    std::function<QString(QQuickWindow &window, QQuickItem &root)> act = {};

    static UiShotScene failure(const QString &error);
};

struct UiShotArgument
{
    QString name;
    std::optional<QString> defaultValue;
    QString help;
};

struct UiShotComponent
{
    QString name;
    QString summary;
    // The first is the default; none: only "default".
    QStringList states;
    QList<UiShotArgument> arguments;
    std::function<UiShotScene(const UiShotRequest &)> build;

    QStringList stateNames() const { return states.isEmpty() ? QStringList{"default"} : states; }
    const UiShotArgument *argument(const QString &name) const;
};

// Every component known to the tool. Each file under components/ adds its family from a static
// initialiser: `static const UiShotRegistration registration({...});`.
class UiShotRegistry
{
public:
    UiShotRegistry() = delete;

    static void add(UiShotComponent component);
    static const QList<UiShotComponent> &all();
    static const UiShotComponent *find(const QString &name);
};

struct UiShotRegistration
{
    explicit UiShotRegistration(QList<UiShotComponent> family)
    {
        for (UiShotComponent &component : family)
            UiShotRegistry::add(std::move(component));
    }
};
