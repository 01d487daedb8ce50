#pragma once

#include "models/SelectionSpeechConfiguration.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

// Stand-in for reading selected text aloud until the selection assistants exist: it keeps the
// container's speech-configuration closure and playback guard, refuses while the guard says no
// (a dictation is in progress) and otherwise reports that the feature is not in this build. It
// stays idle. The selection assistants' issue replaces it.
class StandInSelectionReadController : public QObject
{
    Q_OBJECT
public:
    using ConfigurationProvider = std::function<SelectionSpeechConfiguration()>;
    using PlaybackGuard = std::function<bool()>;

    StandInSelectionReadController(ConfigurationProvider configurationProvider,
                                   PlaybackGuard canStartPlayback, QObject *parent = nullptr);

    bool isIdle() const { return true; }
    SelectionSpeechConfiguration configuration() const { return m_configurationProvider(); }
    bool canStartPlayback() const { return m_canStartPlayback(); }

    QCoro::Task<> readSelection();

    // How often playback was refused because the guard said no.
    int refusedCount() const { return m_refusedCount; }

private:
    ConfigurationProvider m_configurationProvider;
    PlaybackGuard m_canStartPlayback;
    int m_refusedCount = 0;
};
