#pragma once
// Names from the system (a drop, the file dialogs, the folder browser, a folder's listing) come as
// UTF-16; the layout, the option string, the project file and the tool are ANSI. A name that the
// ANSI code page cannot hold exactly is refused, naming it: a best-fit replacement would name
// another file, or none.

#include <optional>
#include <string>
#include <vector>

#include "core/CodePageText.h"

// The lead bytes of the ANSI code page, so that its text is read by characters.
const cdlayout::LeadBytes& AnsiLeadBytes();

// The name in the ANSI code page, or nothing when it has no exact form there.
std::optional<std::string> AnsiName(const std::wstring& name);

// The message that refuses these names, each named as it is.
std::wstring RefusedNamesMessage(const std::vector<std::wstring>& names);

// The names the ANSI code page holds, in their order; the others are told in one message.
std::vector<std::string> AnsiNamesTellingTheOthers(const std::vector<std::wstring>& names);
