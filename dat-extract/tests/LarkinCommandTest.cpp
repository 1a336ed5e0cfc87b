#include "core/LarkinCommand.h"

#include <gtest/gtest.h>

namespace larkin {
namespace {

TEST(LarkinCommand, QuotesBothNamesInOrder) {
  struct Case {
    const char* source;
    const char* destination;
    const char* command;
  };
  const Case cases[] = {
      {"C:\\in\\a.dat", "C:\\out\\a.mpg", "Larkin.exe \"C:\\in\\a.dat\" \"C:\\out\\a.mpg\""},
      {"", "", "Larkin.exe \"\" \"\""},
      {"a b.dat", "c d", "Larkin.exe \"a b.dat\" \"c d\""},
      {"C:\\in\\", "D:\\", "Larkin.exe \"C:\\in\\\\\" \"D:\\\\\""},
      {"\\\\server\\share\\x.dat", "y", "Larkin.exe \"\\\\server\\share\\x.dat\" \"y\""},
  };
  for (const auto& c : cases) {
    const auto command = BuildLarkinCommand(c.source, c.destination);
    ASSERT_TRUE(std::holds_alternative<std::string>(command)) << c.source;
    EXPECT_EQ(std::get<std::string>(command), c.command);
  }
}

TEST(LarkinCommand, RefusesWhatQuotingCannotCarry) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\" \"b", "out"}, {"in", "out\"&del x"}, {"in\nx", "out"}, {"in", "out\r"}, {"in\t", "out"}};
  for (const auto& [source, destination] : cases) {
    const auto command = BuildLarkinCommand(source, destination);
    ASSERT_TRUE(std::holds_alternative<CommandRefused>(command)) << source << " / " << destination;
    EXPECT_NE(std::get<CommandRefused>(command).message.find("file name"), std::string::npos);
  }
  EXPECT_NE(std::get<CommandRefused>(BuildLarkinCommand("a\"", "b")).message.find("dat file"), std::string::npos);
  EXPECT_NE(std::get<CommandRefused>(BuildLarkinCommand("a", "b\"")).message.find("destination"), std::string::npos);
}

}  // namespace
}  // namespace larkin
