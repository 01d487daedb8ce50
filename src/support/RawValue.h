#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Enums whose cases are stored as fixed texts ("cleanup_aggressiveness" = "light").
//
// An enum opts in by specialising RawValues with its cases in declaration order:
//
//     template<> struct RawValues<HotkeyMode> {
//         static constexpr RawValueCase<HotkeyMode> cases[] = {{HotkeyMode::toggle, "toggle"}, …};
//     };
//
// rawValue(HotkeyMode::hold) gives "hold"; fromRawValue<HotkeyMode>(text) matches exactly and
// case-sensitively, and gives no value for any other text; allCases<HotkeyMode>() keeps the order.
template<typename Enum>
struct RawValueCase
{
    Enum value;
    const char *rawValue;
};

template<typename Enum>
struct RawValues;

template<typename Enum>
QString rawValue(Enum value)
{
    for (const RawValueCase<Enum> &entry : RawValues<Enum>::cases) {
        if (entry.value == value)
            return QString::fromLatin1(entry.rawValue);
    }
    return QString();
}

template<typename Enum>
std::optional<Enum> fromRawValue(QStringView text)
{
    for (const RawValueCase<Enum> &entry : RawValues<Enum>::cases) {
        if (text == QLatin1String(entry.rawValue))
            return entry.value;
    }
    return std::nullopt;
}

template<typename Enum>
QList<Enum> allCases()
{
    QList<Enum> cases;
    for (const RawValueCase<Enum> &entry : RawValues<Enum>::cases)
        cases.append(entry.value);
    return cases;
}
