/*
 * Decides whether the update launcher should start the next-version library, and builds the
 * parameter text that rundll32 is given for it, with no Windows calls.
 */
#include "core/UpdateLaunch.h"

namespace kregui {

bool ShouldLaunch(std::uint32_t platformId, std::uint32_t majorVersion) {
  return platformId >= 2 && majorVersion >= 5;
}

std::u16string RunDllParameters(const char* identifier) {
  std::u16string text = u"kreGUI11.dll,kreRunDllXML ";
  // Each byte is widened as unsigned, so bytes 0x80 to 0xFF become the UTF-16 units with the same
  // numbers, with no UTF-8 decoding.
  for (const char* p = identifier; *p; ++p) text += static_cast<char16_t>(static_cast<unsigned char>(*p));
  if (text.size() > kMaxParameterLength) text.resize(kMaxParameterLength);
  return text;
}

}  // namespace kregui
