#pragma once

#include "app/RecordingOperations.h"

#include <QObject>
#include <QString>

#include <memory>

class RecordingController;

// The record button at the right end of every dashboard page's title bar: red with a stop
// symbol while a dictation runs (recording, transcribing, processing, injecting), green with a
// microphone otherwise, whoever started the dictation. A click stops a recording or asks for a
// new one without a style; while the text is on its way it does nothing.
//
// It reads the state and runs start and stop through closures, so tests can give it a state of
// their own; refresh() is its change signal's slot. Main thread.
class LiveRecordingPill : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY lookChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY lookChanged)
    Q_PROPERTY(QString helpKey READ helpKey NOTIFY lookChanged)

public:
    using Operations = RecordingOperations;

    explicit LiveRecordingPill(Operations operations, QObject *parent = nullptr);

    // Over the application's controller, which it holds weakly, following its state.
    static std::unique_ptr<LiveRecordingPill> following(RecordingController &controller);

    bool isActive() const { return m_active; }
    // "stop.fill" or "mic.fill".
    QString symbol() const;
    // The localisation key of the help text.
    QString helpKey() const;

    // Runs once the current event has been handled, reading the state at that moment; nobody
    // waits for what it starts.
    Q_INVOKABLE void click();

public Q_SLOTS:
    // Reads the state again; call it whenever the state changes.
    void refresh();

Q_SIGNALS:
    void lookChanged();

private:
    std::shared_ptr<const Operations> m_operations;
    bool m_active = false;
};
