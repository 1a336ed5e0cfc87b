#include "core/GuiSettings.h"

#include <array>
#include <cctype>
#include <climits>
#include <optional>

namespace cdlayout {
namespace {

// One "%d" of a scan: blanks and line ends skipped, an optional sign, the digits.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  // When no digit follows the optional sign it returns nothing and keeps only the skipped blanks,
  // so "-x" ends the scan without using up the sign.
  std::optional<int> Next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) negative = text_[p++] == '-';
    if (p >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[p]))) return std::nullopt;
    long long value = 0;
    for (; p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p])); ++p) {
      if (value < INT_MAX) value = value * 10 + (text_[p] - '0');  // saturates, never overflows
    }
    pos_ = p;
    // Extra digits only stop the growth: "99999999999" gives INT_MAX, and with a minus sign it
    // gives -INT_MAX, not INT_MIN.
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string DefaultImageName(std::string_view startDirectory) { return std::string(startDirectory) + "\\image"; }

GuiSettings ParseGuiSettings(std::string_view text, std::string_view startDirectory) {
  GuiSettings settings;
  settings.imageName = DefaultImageName(startDirectory);

  // Only the first 1000 characters are searched for the line feed. With none there, the numbers
  // are read from character 1000 on, so a long name is never read as numbers.
  const std::size_t firstLimit = std::min(text.size(), kSettingsNameLimit);
  const std::size_t lineFeed = text.substr(0, firstLimit).find('\n');
  std::size_t rest = firstLimit;
  if (lineFeed != std::string_view::npos) {
    std::string_view name = text.substr(0, lineFeed);
    if (!name.empty() && name.back() == '\r') name.remove_suffix(1);  // a file written in binary
    settings.imageName = std::string(name);
    rest = lineFeed + 1;
  }

  NumberScanner scanner(text.substr(rest));
  std::array<int, 6> values{};
  std::size_t read = 0;
  // Stops at the first thing that is not a number, so a stray word ends the read and the numbers
  // after it are ignored.
  while (read < values.size()) {
    const std::optional<int> value = scanner.Next();
    if (!value) break;
    values[read++] = *value;
  }
  if (read == values.size()) {
    settings.viewPrompt = values[0] != 0;
    settings.keepExtension = values[1] != 0;
    settings.singleTrack = values[2] != 0;
  }
  // Example: "1 0 1 5 1" reads five values. The check boxes stay false, limit 5 is out of range so
  // 1 stays, and format 1 is taken.
  if (read >= 4 && values[3] >= 0 && values[3] <= 3) settings.cdLimitIndex = values[3];
  if (read >= 5 && (values[4] == 0 || values[4] == 1)) settings.imageFormatIndex = values[4];
  // Only 1 is taken; any other value leaves alwaysOnTop at 0.
  if (read >= 6 && values[5] == 1) settings.alwaysOnTop = 1;
  return settings;
}

std::string FormatGuiSettings(const GuiSettings& s) {
  // The bools are written as 0 or 1, and the numbers are separated by single spaces, so
  // ParseGuiSettings reads its own output back.
  return s.imageName + "\n" + std::to_string(s.viewPrompt ? 1 : 0) + " " + std::to_string(s.keepExtension ? 1 : 0) +
         " " + std::to_string(s.singleTrack ? 1 : 0) + " " + std::to_string(s.cdLimitIndex) + " " +
         std::to_string(s.imageFormatIndex) + " " + std::to_string(s.alwaysOnTop);
}

}  // namespace cdlayout
