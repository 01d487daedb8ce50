/*
 * Pairs each error case with its identifier and a message key, then hands both, with the optional
 * payload, to LocalizedError.
 */
#include "hotkey/ShortcutError.h"

namespace {

ErrorCaseText caseText(ShortcutError::Case errorCase)
{
    switch (errorCase) {
    case ShortcutError::Case::heldByOtherApplication:
        return {"heldByOtherApplication", "error.shortcut.taken"};
    case ShortcutError::Case::keyNotOnKeyboard:
        return {"keyNotOnKeyboard", "error.shortcut.nokey"};
    case ShortcutError::Case::unsupportedKey:
        return {"unsupportedKey", "error.shortcut.unsupported"};
    // Leaves the switch for the final return, which also answers a value outside the enum.
    case ShortcutError::Case::unavailable:
        break;
    }
    return {"unavailable", "error.shortcut.unavailable"};
}

} // namespace

ShortcutError::ShortcutError(Case errorCase, std::optional<QString> payload)
    : LocalizedError(caseText(errorCase), std::move(payload)), m_case(errorCase)
{ }
