#pragma once

#include "core/selection/translate/SelectionTranslateState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class LanguageNames;
class SelectionCapturing;
class SelectionLanguageDetecting;
class Translating;

// The translate assistant: the selection is translated into the user's target language and
// offered for copying; the selection itself is never changed. Every outcome is published in
// `state`, which the panel may also set (to idle when it closes). Main thread.
//
// One run at a time: a trigger while a run is under way is ignored, whatever `state` says
// meanwhile, so a stale translation cannot replace a newer one.
class SelectionTranslateController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SelectionTranslateState state READ state WRITE setState NOTIFY stateChanged)

public:
    // The target language code as the settings hold it, read for every run.
    using TargetLanguageProvider = std::function<QString()>;
    // Replaces the clipboard with a plain text.
    using ClipboardWriter = std::function<void(const QString &text)>;

    // The capture service, detector, translation service and language names are shared and must
    // outlive the controller.
    SelectionTranslateController(SelectionCapturing &captureService,
                                 const SelectionLanguageDetecting &languageDetector,
                                 Translating &translateService, const LanguageNames &languageNames,
                                 TargetLanguageProvider targetLanguageProvider,
                                 ClipboardWriter clipboardWriter, QObject *parent = nullptr);

    SelectionTranslateState state() const { return m_state; }
    void setState(const SelectionTranslateState &state);
    bool isRunning() const { return m_running; }

    // The target as the next run uses it: normalised ("EN-us " → "en"), "de" when that leaves
    // nothing.
    QString targetLanguage() const;

    // Never throws; returns once the outcome is published.
    QCoro::Task<> translateSelection();
    // In preview only: the clipboard then holds the translation alone, as plain text. The user
    // asked for the copy, so it is not marked for clipboard managers to skip.
    void copyTranslation();

Q_SIGNALS:
    void stateChanged();

private:
    void finishRun(const SelectionTranslateState &outcome);

    SelectionTranslateState m_state;
    SelectionCapturing &m_captureService;
    const SelectionLanguageDetecting &m_languageDetector;
    Translating &m_translateService;
    const LanguageNames &m_languageNames;
    TargetLanguageProvider m_targetLanguageProvider;
    ClipboardWriter m_clipboardWriter;
    // Set when a run starts, cleared when it publishes its outcome.
    bool m_running = false;
};
