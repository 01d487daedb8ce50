#pragma once

#include <QObject>
#include <QString>

// HomeFormat for QML views, the singleton "HomeFormat" of the module "Vexlo":
//
//     text: HomeFormat.compact(transcriptionStore.wordsTotal)
class QmlHomeFormat : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static void registerSingleton();

    Q_INVOKABLE QString grouped(qint64 value) const;
    Q_INVOKABLE QString compact(qint64 value) const;
    Q_INVOKABLE QString duration(qint64 milliseconds) const;
};
