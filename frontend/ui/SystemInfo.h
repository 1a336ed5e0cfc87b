// Windows side of the system information helpers: reads the version record and the product type.
#pragma once

#include <string>

namespace tovex {

// The OS text of the start-up log for the running system; empty when no version can be read.
std::string ReadOSVersionText();

// Whether the running system is Windows 6 (Vista) or later.
bool IsVistaOrLater();

}  // namespace tovex
