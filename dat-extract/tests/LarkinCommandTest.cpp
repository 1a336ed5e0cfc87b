/*
 * Checks the Larkin command builder against fixed tables. Both names must come out quoted and in
 * order, with trailing backslashes doubled. A name holding a double quote or a control character
 * must be refused with a message naming its field and the name itself. The code-page refusal must
 * name the destination field. Each row goes through BuildLarkinCommand, and the variant is checked
 * for the expected alternative before its contents are compared.
 */
#include "core/LarkinCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace larkin {
namespace {

// Keeps only the low byte of each UTF-16 code unit, so non-ASCII characters print mangled; this is
// enough to tell which case failed.
std::string Narrow(const std::u16string& text) {  // for failure messages only
  return std::string(text.begin(), text.end());
}

TEST(LarkinCommand, QuotesBothNamesInOrder) {
  struct Case {
    std::u16string source;
    std::u16string destination;
    std::u16string command;
  };
  // In row four, "C:\in\" ends in one backslash, which is doubled to "C:\in\\" so that it cannot
  // escape the closing quote. The UNC name's leading backslashes are left alone because they do
  // not end the name.
  const Case cases[] = {
      {u"C:\\in\\a.dat", u"C:\\out\\a.mpg", u"Larkin.exe \"C:\\in\\a.dat\" \"C:\\out\\a.mpg\""},
      {u"", u"", u"Larkin.exe \"\" \"\""},
      {u"a b.dat", u"c d", u"Larkin.exe \"a b.dat\" \"c d\""},
      {u"C:\\in\\", u"D:\\", u"Larkin.exe \"C:\\in\\\\\" \"D:\\\\\""},
      {u"\\\\server\\share\\x.dat", u"y", u"Larkin.exe \"\\\\server\\share\\x.dat\" \"y\""},
      // A kanji whose second byte in code page 932 is 0x5C is one character, not a backslash.
      {u"C:\\data\\\u8868", u"C:\\out\\\u30BD", u"Larkin.exe \"C:\\data\\\u8868\" \"C:\\out\\\u30BD\""},
      {u"100% & ^ \u201Cq\u201D.dat", u"x", u"Larkin.exe \"100% & ^ \u201Cq\u201D.dat\" \"x\""},
  };
  for (const auto& c : cases) {
    const auto command = BuildLarkinCommand(c.source, c.destination);
    // ASSERT rather than EXPECT, because std::get on the other alternative would throw
    // bad_variant_access.
    ASSERT_TRUE(std::holds_alternative<std::u16string>(command)) << Narrow(c.source);
    EXPECT_EQ(std::get<std::u16string>(command), c.command) << Narrow(c.source);
  }
}

TEST(LarkinCommand, RefusesWhatQuotingCannotCarryNamingTheField) {
  struct Case {
    std::u16string source;
    std::u16string destination;
    std::u16string field;
  };
  // field is a fragment of the field name in the message. The last two checks look for it, and for
  // the source or destination chosen by that same fragment.
  const Case cases[] = {
      {u"a\" \"b", u"out", u"dat file"},  {u"in", u"out\"&del x", u"destination"}, {u"in\nx", u"out", u"dat file"},
      {u"in", u"out\r", u"destination"},  {u"in\t", u"out", u"dat file"},          {u"in", u"o\x7Fut", u"destination"},
  };
  for (const auto& c : cases) {
    const auto command = BuildLarkinCommand(c.source, c.destination);
    ASSERT_TRUE(std::holds_alternative<CommandRefused>(command)) << Narrow(c.source) << " / " << Narrow(c.destination);
    const std::u16string& message = std::get<CommandRefused>(command).message;
    EXPECT_NE(message.find(c.field), std::u16string::npos) << Narrow(message);
    EXPECT_NE(message.find(c.field == u"dat file" ? c.source : c.destination), std::u16string::npos) << Narrow(message);
  }
  // The code-page refusal is built directly; passing false makes it name the destination field.
  const std::u16string message = NotInAnsiCodePage(false, u"C:\\out\\\uFF41.mpg").message;
  EXPECT_NE(message.find(u"destination"), std::u16string::npos);
  EXPECT_NE(message.find(u"C:\\out\\\uFF41.mpg"), std::u16string::npos);
}

}  // namespace
}  // namespace larkin
