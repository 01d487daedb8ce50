/*
 * Ties each recognition failure to its developer name and its text key, and hands both with the
 * optional detail to the base class.
 */
#include "models/STTError.h"

namespace {

ErrorCaseText caseText(STTError::Case errorCase)
{
    switch (errorCase) {
    case STTError::Case::whisperNotFound:
        return {"whisperNotFound", "error.stt.whispernotfound"};
    case STTError::Case::modelNotFound:
        return {"modelNotFound", "error.stt.modelnotfound"};
    case STTError::Case::whisperFailed:
        return {"whisperFailed", "error.stt.failed"};
    case STTError::Case::cloudTranscriptionFailed:
        return {"cloudTranscriptionFailed", "error.stt.cloudfailed"};
    case STTError::Case::transcriptionEmpty:
        return {"transcriptionEmpty", "error.stt.empty"};
    case STTError::Case::timeout:
        return {"timeout", "error.stt.timeout"};
    }
    // A value outside the enum is reported as a timeout; the listed cases have all returned by
    // here.
    return {"timeout", "error.stt.timeout"};
}

} // namespace

// Only the case is kept here; the detail moves into the base class.
STTError::STTError(Case errorCase, std::optional<QString> payload)
    : LocalizedError(caseText(errorCase), std::move(payload)), m_case(errorCase)
{ }
