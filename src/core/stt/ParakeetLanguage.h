#pragma once

// The languages the Parakeet package can be told to expect.
enum class ParakeetLanguage { german, english };
