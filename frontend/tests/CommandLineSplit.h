// Reads a command line back into its argument vector as a Windows program receives it
// (CommandLineToArgvW and the C run-time's parser), so that tests check what the started
// program gets rather than how the text looks. Works on 8-bit text; in a double-byte code page
// isLeadByte tells the bytes that take the next byte with them, as the C run-time reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovex::test {

inline std::vector<std::string> SplitCommandLine(std::string_view line, bool (*isLeadByte)(unsigned char) = nullptr) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const auto pair = [&](std::size_t at) {
    return isLeadByte != nullptr && isLeadByte(static_cast<unsigned char>(line[at])) && at + 1 < line.size();
  };
  const auto blank = [&](std::size_t at) { return line[at] == ' ' || line[at] == '\t'; };

  // The program name: up to the closing quote when it begins with one, else up to a blank;
  // backslashes mean nothing in it.
  std::string program;
  if (i < line.size() && line[i] == '"') {
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (pair(i)) program += line[i++];
      program += line[i];
    }
    if (i < line.size()) ++i;
  } else {
    for (; i < line.size() && !blank(i); ++i) program += line[i];
  }
  args.push_back(program);

  for (;;) {
    while (i < line.size() && blank(i)) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !blank(i))) {
      if (pair(i)) {
        arg += line[i++];
        arg += line[i++];
      } else if (line[i] == '\\') {
        std::size_t count = 0;
        for (; i < line.size() && line[i] == '\\'; ++i) ++count;
        if (i < line.size() && line[i] == '"') {
          // 2n backslashes and a quote: n backslashes and a delimiter; 2n+1: n and a quote.
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(count, '\\');
        }
      } else if (line[i] == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';  // a doubled quote inside quotes is one quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace tovex::test
