#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

// Stand-in for the improvement of selected text until the selection assistants exist: it keeps
// the container's improve-prompt closure and reports, when asked to improve, that the feature is
// not in this build. It stays idle. The selection assistants' issue replaces it.
class StandInSelectionImproveController : public QObject
{
    Q_OBJECT
public:
    using PromptProvider = std::function<QString()>;

    explicit StandInSelectionImproveController(PromptProvider promptProvider,
                                               QObject *parent = nullptr);

    bool isIdle() const { return true; }
    QString prompt() const { return m_promptProvider(); }

    QCoro::Task<> improveSelection();

private:
    PromptProvider m_promptProvider;
};
