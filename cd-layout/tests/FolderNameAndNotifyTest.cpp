/*
 * Checks three small helpers: the folder name rule, which gives an optional refusal message; the
 * decoding of a tree notification from a code and a second value; and a reentry guard whose nested
 * scope does not enter. Each test drives its helper directly, with no window or tree.
 */
#include "core/FolderNameRules.h"
#include "core/TreeNotification.h"

#include <gtest/gtest.h>

namespace cdlayout {
namespace {

TEST(FolderNameRules, AcceptsAndRefusesAsThePromptDoes) {
  const std::string badChars = "Folder name cannot contain characters:  -\\/:*?<>\"|";
  struct Case {
    std::string name;
    std::optional<std::string> refusal;
  } cases[] = {
      {"Music", std::nullopt},
      {"ends with blank ", std::nullopt},
      {"in side", std::nullopt},
      {"dot.and_underscore", std::nullopt},
      {" lead", "The first character cannot be space"},
      {" ", "The first character cannot be space"},
      {"", "Type a name for the new folder"},
      {"a-b", badChars},
      {"a\"b", badChars},
      {"a*", badChars},
      {"/", badChars},
      {"a:b", badChars},
      {"<", badChars},
      {">", badChars},
      {"?", badChars},
      {"a\\b", badChars},
      {"|", badChars},
      {std::string(kFolderNameMaxLength, 'n'), std::nullopt},
  };
  // An empty optional means the name is accepted, so the accepted and refused cases are compared
  // the same way; the name is printed when a case fails.
  for (const Case& c : cases) EXPECT_EQ(FolderNameRefusal(c.name), c.refusal) << c.name;
  // Longer names are refused, never cut into another name.
  EXPECT_TRUE(FolderNameRefusal(std::string(kFolderNameMaxLength + 1, 'n')).has_value());
}

TEST(TreeNotification, ToldApartByWParamAndTheMarker) {
  EXPECT_EQ(DecodeTreeNotification(2, 123456), TREE_NOTIFY_CHANGED);
  EXPECT_EQ(DecodeTreeNotification(3, 123456), TREE_NOTIFY_SAVE);
  EXPECT_EQ(DecodeTreeNotification(4, 123456), TREE_NOTIFY_LOAD);
  // A real key release with the same virtual key, or an unknown code with the marker.
  EXPECT_EQ(DecodeTreeNotification(2, 0xC0000001), std::nullopt);
  EXPECT_EQ(DecodeTreeNotification(4, 1), std::nullopt);
  // Code 5 is none of the three codes above, so even the value that decodes codes 2 to 4 gives
  // nothing.
  EXPECT_EQ(DecodeTreeNotification(5, 123456), std::nullopt);
}

TEST(ReentryGuard, AnInnerScopeDoesNotEnterAndTheOuterReleases) {
  ReentryGuard guard;
  int runs = 0;
  // The lambda calls itself through the std::function it is stored in, captured by reference,
  // which an auto lambda could not do in its own initializer.
  std::function<void()> recompute = [&] {
    ReentryGuard::Scope scope(guard);
    if (!scope.entered()) return;
    ++runs;
    recompute();  // a notification delivered by a message box's loop
  };
  recompute();
  // The nested call found the guard busy and returned before counting, so only the outer run is
  // counted.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(guard.busy());
  // A second outer call runs again, which shows the outer scope released the guard when it ended.
  recompute();
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace cdlayout
