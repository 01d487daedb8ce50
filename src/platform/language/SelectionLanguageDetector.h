#pragma once

#include "core/selection/SelectionLanguageDetecting.h"

// The language of a selection as CLD2 tells it; when CLD2 has no answer, exttextcat chooses
// among the application's seven languages. Texts of fewer than three characters get no answer,
// and neither do texts either library finds doubtful (CLD2's "unknown" is never read as
// English, and an exttextcat answer with several candidates counts as none). Stateless; any
// thread.
class SelectionLanguageDetector : public SelectionLanguageDetecting
{
public:
    std::optional<QString> detectLanguageCode(const QString &text) const override;
};
