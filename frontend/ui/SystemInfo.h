// Windows side of the system information helpers: reads the version record and the product type.
#pragma once

#include <string>

namespace vcl {
class Form;
class ListView;
}  // namespace vcl

namespace tovex {

// The OS text of the start-up log for the running system; empty when no version can be read.
std::string ReadOSVersionText();

// Whether the running system is Windows 6 (Vista) or later.
bool IsVistaOrLater();

// The font of Windows 6 and later: "Segoe UI" one point larger, or "Tahoma" at the same size when
// the system has no Segoe UI. A form that already uses Segoe UI is left alone.
void ApplyVistaFont(vcl::Form& form);

// Exchanges everything two rows hold (texts, check mark, image, data). Rows that do not exist
// leave the list unchanged.
void SwapListItems(vcl::ListView& list, int a, int b);

}  // namespace tovex
