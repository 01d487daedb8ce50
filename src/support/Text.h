#pragma once

#include <QString>

// Small text helpers the stores share. "Characters" are what a reader sees as one character
// (grapheme clusters), not UTF-16 code units.
namespace Text {

// Removes spaces and tabs at both ends; line breaks and other white space stay.
QString trimSpacesAndTabs(const QString &text);

qsizetype characterCount(const QString &text);

// The first `count` characters (all of them when the text is shorter).
QString leadingCharacters(const QString &text, qsizetype count);

} // namespace Text
