/*
 * Formats the log's "[hh:nn:ss] : text" lines, joins them into the log file's bytes with CR LF
 * after each line, writes them over any earlier file, and maps process event kinds to row images.
 */
#include "AppLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace tovex {

std::string FormatClockTime(const ClockTime& time) {
  char text[16];
  // % 100 keeps each field at two digits, so the 16-byte buffer always holds the text; an hour of
  // 125 prints "25".
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d", time.hour % 100, time.minute % 100, time.second % 100);
  return text;
}

std::string FormatLogLine(const ClockTime& time, std::string_view text) {
  std::string line = "[" + FormatClockTime(time) + "] : ";
  line.append(text);
  return line;
}

std::string LogFileContent(const std::vector<std::string>& lines) {
  std::string content;
  for (const auto& line : lines) {
    content += line;
    content += "\r\n";
  }
  return content;
}

bool WriteLogFile(const std::filesystem::path& file, const std::vector<std::string>& lines, std::string& error) {
  // errno is cleared so that a failure that sets no code gives the general text, not a stale one.
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) {
    const std::string content = LogFileContent(lines);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (out) return true;
  }
  const int code = errno;
  error = code != 0 ? std::strerror(code) : "the file cannot be written";
  return false;
}

// Kinds 0 to 2 have their own images; any negative kind or any kind above 2 gets 3.
int EventImageIndex(int kind) { return kind >= 0 && kind <= 2 ? kind : 3; }

}  // namespace tovex
