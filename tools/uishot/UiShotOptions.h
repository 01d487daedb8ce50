#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of the snapshot tool:
//
//   uishot COMPONENT --out F.png [--state S] [--arg k=v]… [--set key=v]… [--lang L]
//          [--fixture DIR] [--size WxH] [--at MS] [--dump F.json] [--now T]
//          [--first-weekday D] [--min-days N] [--scroll N] [--click NAME,…] [--k v]…
//   uishot --list
//
// Any other `--k v` (or `--k=v`) is the component's argument k, as `--arg k=v` gives it.
struct UiShotOptions
{
    bool list = false;
    bool help = false;
    QString component;
    QString out;
    QString state;
    QList<QPair<QString, QString>> arguments;
    QList<QPair<QString, QString>> settings;
    QString language;
    QString fixture;
    std::optional<QSize> size;
    int atMs = 0;
    QString dump;
    // Local time: the clock of the stores the view reads.
    std::optional<QDateTime> now;
    std::optional<Qt::DayOfWeek> firstWeekday;
    std::optional<int> minimalDaysInFirstWeek;
    std::optional<int> scroll;
    QStringList clicks;

    // The options, or the line that says what is wrong with them.
    struct Parsed;
    static Parsed parse(const QStringList &arguments);
    static QString usage();
};

struct UiShotOptions::Parsed
{
    std::optional<UiShotOptions> options;
    QString error;
};
