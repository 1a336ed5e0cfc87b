#include "ui/SystemInfo.h"

#include <gtest/gtest.h>

namespace tovex {
namespace {

// Wine reports an NT version; the text must name something and carry the build suffix.
TEST(SystemInfo, ReadsANonEmptyOsTextOnTheRunningSystem) {
  const std::string text = ReadOSVersionText();
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.find("Build"), std::string::npos) << text;
}

TEST(SystemInfo, RunningSystemIsVistaOrLater) { EXPECT_TRUE(IsVistaOrLater()); }

}  // namespace
}  // namespace tovex
