#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

// Stand-in for the translation of selected text until the selection assistants exist: it keeps
// the container's target-language closure and reports, when asked to translate, that the feature
// is not in this build. It stays idle. The selection assistants' issue replaces it.
class StandInSelectionTranslateController : public QObject
{
    Q_OBJECT
public:
    using TargetLanguageProvider = std::function<QString()>;

    explicit StandInSelectionTranslateController(TargetLanguageProvider targetLanguageProvider,
                                                 QObject *parent = nullptr);

    bool isIdle() const { return true; }
    QString targetLanguage() const { return m_targetLanguageProvider(); }

    QCoro::Task<> translateSelection();

private:
    TargetLanguageProvider m_targetLanguageProvider;
};
