/*
 * Unit tests for the launcher's decisions. They check ShouldLaunch on both sides of each bound,
 * and check that RunDllParameters gives the exact text, that the build identifier is 32
 * hexadecimal digits, and that the text is cut to kMaxParameterLength.
 */
#include "core/UpdateLaunch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace kregui {
namespace {

TEST(UpdateLaunch, OnlyNtFiveAndLaterLaunch) {
  struct Case {
    std::uint32_t platform, major;
    bool launch;
  };
  // {3, 5} launches because the platform check is a lower bound, not equality with 2.
  const Case cases[] = {{2, 5, true}, {2, 10, true}, {3, 5, true}, {2, 4, false}, {1, 5, false}, {0, 6, false}};
  for (const auto& c : cases) EXPECT_EQ(ShouldLaunch(c.platform, c.major), c.launch) << c.platform << "." << c.major;
}

TEST(UpdateLaunch, ParametersNameTheLibraryEntryAndIdentifier) {
  EXPECT_EQ(RunDllParameters("0123456789ABCDEF0123456789ABCDEF"),
            u"kreGUI11.dll,kreRunDllXML 0123456789ABCDEF0123456789ABCDEF");
  ASSERT_EQ(std::strlen(kUpdateIdentifier), 32u);
  for (const char* p = kUpdateIdentifier; *p; ++p) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(*p)));
  const std::string longId(2000, 'A');
  EXPECT_EQ(RunDllParameters(longId.c_str()).size(), kMaxParameterLength);
}

}  // namespace
}  // namespace kregui
