// LoadLanguage: reads a language file (an ANSI INI file) through the system's profile reader.
#pragma once

#include <string>

#include "core/LanguageTable.h"

namespace tovex {

// Applies every key of the file; a file that cannot be opened applies nothing and gives false, so
// that the captions and texts keep their wording.
bool LoadLanguage(const std::wstring& file, const CaptionSink& apply, LanguageTexts& texts);

}  // namespace tovex
