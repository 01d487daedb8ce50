/*
 * Opens MilestoneEngine to QML, wrapping each progress in a MilestoneProgressView so that its
 * fields can be read as properties.
 */
#include "ui/dashboard/home/QmlMilestones.h"

#include <QQmlEngine>

void QmlMilestones::registerSingleton()
{
    qmlRegisterSingletonType<QmlMilestones>(
            "Vexlo", 1, 0, "Milestones",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new QmlMilestones(engine); });
}

MilestoneProgressView QmlMilestones::progress(qint64 words) const
{
    return MilestoneProgressView(MilestoneEngine::progress(words));
}

QString QmlMilestones::label(qint64 words) const
{
    return MilestoneEngine::label(words);
}
