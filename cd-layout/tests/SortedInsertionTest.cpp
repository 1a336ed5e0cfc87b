/*
 * Checks SortedInsertion, which answers before which sibling a new text should be inserted. It
 * compares that answer against a reference walk over the siblings. The call order matters:
 * Appended records an item placed at the end without sorting, as a subfolder is. For a sorted
 * placement, Before is asked first and Inserted is called after the item is placed. A Before
 * result of 0 means the item goes at the end.
 */
#include "core/SortedInsertion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace cdlayout {
namespace {

// Compares character by character after tolower, so "B.txt" and "b.txt" are equal and neither is
// less. The cast to unsigned char keeps negative char values out of tolower.
bool CaseInsensitiveLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The reference model pairs each item id with its text, in the order the siblings stand.
struct Sibling {
  SortedInsertion::Item item;
  std::string text;
};

// The rule itself, by a walk over every sibling: before the first one that sorts after the text.
size_t PlaceByWalk(const std::vector<Sibling>& siblings, const std::string& text) {
  // A strict less-than means a new text equal to existing siblings goes after all of them. For
  // example, "b" among ["a", "B", "c"] lands at index 2.
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (CaseInsensitiveLess(text, siblings[i].text)) return i;
  }
  return siblings.size();
}

// Random folders: subfolders appended, files placed, texts drawn from a small alphabet so that
// equal and case-different names occur; every placement must match the walk.
TEST(SortedInsertion, PlacesLikeAWalkOverEverySibling) {
  // The fixed seed makes every run draw the same folders, so a failure can be reproduced from the
  // folder and step in its message.
  std::mt19937 random(18);
  const std::string letters = "abAB_1";
  for (int folder = 0; folder < 200; ++folder) {
    std::vector<Sibling> siblings;
    SortedInsertion insertion(&CaseInsensitiveLess);
    // Some siblings present at the start, in any order.
    SortedInsertion::Item next = 1;
    // Starts each folder with zero to three single-letter siblings, in whatever order they are
    // drawn.
    for (int i = random() % 4; i > 0; --i) {
      siblings.push_back({next, std::string(1, letters[random() % letters.size()])});
      insertion.Appended(next++, siblings.back().text);
    }
    for (int step = 0; step < 60; ++step) {
      std::string text;
      for (int n = 1 + random() % 3; n > 0; --n) text += letters[random() % letters.size()];
      // About one step in four appends unsorted, as a subfolder is added. The sibling list is then
      // no longer sorted, and the placement must still match the walk.
      if (random() % 4 == 0) {
        siblings.push_back({next, text});
        insertion.Appended(next++, text);
        continue;
      }
      const size_t expected = PlaceByWalk(siblings, text);
      const SortedInsertion::Item before = insertion.Before(text);
      // Item ids start at 1, so 0 can stand for "at the end" when the walk finds no later sibling.
      ASSERT_EQ(before, expected < siblings.size() ? siblings[expected].item : 0u)
          << "folder " << folder << " step " << step << " text " << text;
      siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(expected), {next, text});
      insertion.Inserted(next++, text);
    }
  }
}

TEST(SortedInsertion, FilesOfAFolderEndSortedAroundTheSubfolders) {
  std::vector<std::string> order;
  SortedInsertion insertion(&CaseInsensitiveLess);
  std::vector<Sibling> siblings;
  SortedInsertion::Item next = 1;
  const auto file = [&](const std::string& text) {
    const SortedInsertion::Item before = insertion.Before(text);
    // When Before gives 0, no item matches, find_if returns end, and the file is appended. Traced:
    // c.avi goes first, then Sub is appended. a.txt goes before c.avi, and B.txt before c.avi.
    // zz.txt sorts after Sub, so it goes to the end. b.txt equals B.txt, so it goes after it.
    auto at = std::find_if(siblings.begin(), siblings.end(), [&](const Sibling& s) { return s.item == before; });
    siblings.insert(at, {next, text});
    insertion.Inserted(next++, text);
  };
  const auto folder = [&](const std::string& text) {
    siblings.push_back({next, text});
    insertion.Appended(next++, text);
  };
  file("c.avi");
  folder("Sub");
  file("a.txt");
  file("B.txt");
  file("zz.txt");
  file("b.txt");
  for (const Sibling& s : siblings) order.push_back(s.text);
  EXPECT_EQ(order, (std::vector<std::string>{"a.txt", "B.txt", "b.txt", "c.avi", "Sub", "zz.txt"}));
}

}  // namespace
}  // namespace cdlayout
