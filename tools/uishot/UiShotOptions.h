#pragma once

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of the snapshot tool:
//
//   uishot COMPONENT --out F.png [--state S] [--arg k=v]… [--set key=v]… [--lang L]
//          [--fixture DIR] [--size WxH] [--at MS] [--dump F.json]
//   uishot --list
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
