#pragma once

#include "ui/dashboard/home/MilestoneProgressView.h"

#include <QObject>

// The milestone ladder for QML views, the singleton "Milestones" of the module "Vexlo":
//
//     progress: Milestones.progress(transcriptionStore.wordsTotal)
class QmlMilestones : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static void registerSingleton();

    Q_INVOKABLE MilestoneProgressView progress(qint64 words) const;
    // "1k", "25k", "1M".
    Q_INVOKABLE QString label(qint64 words) const;
};
