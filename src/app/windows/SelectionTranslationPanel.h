#pragma once

#include "app/windows/SelectionPanel.h"
#include "core/selection/translate/SelectionTranslateState.h"

class SelectionTranslateController;

// The translate assistant's floating panel: the language pair, the progress and the translation
// to copy, taller for a long translation. It never closes by itself: its close button closes
// it, and so does copying. Main thread.
class SelectionTranslationPanel : public SelectionPanel
{
    Q_OBJECT
public:
    static constexpr qreal compactPanelHeight = 196;
    static constexpr qreal expandedPanelHeight = 336;

    explicit SelectionTranslationPanel(SelectionTranslateController &controller,
                                       QObject *parent = nullptr);

    static QUrl viewUrl();

    // More than 180 characters, or two line feeds or more (a CR LF pair is no line feed).
    static bool isLongTranslation(const QString &text);
    // Only a long translation counts, never the selected text.
    static qreal heightFor(const SelectionTranslateState &state);

    // Puts the translation on the clipboard and closes (the view's copy button).
    Q_INVOKABLE void copy();
    // Starts another run in this panel and leaves its outcome to the state (the view's retry).
    Q_INVOKABLE void retry();

    SelectionTranslateController &controller() const { return m_controller; }

protected:
    qreal currentHeight() const override;
    QUrl view() const override { return viewUrl(); }
    QVariantMap viewProperties() const override;
    QMetaObject::Connection subscribe() override;
    void resetAssistant() override;

private:
    void deliver(const SelectionTranslateState &state);

    SelectionTranslateController &m_controller;
};
