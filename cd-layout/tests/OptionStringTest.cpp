/*
 * Tests how settings and a layout tree become the command's option string and its counters. The
 * fixture builds the tree from nested entries with MakeLayout and answers file sizes from a map,
 * so a path with no entry is a missing file. The tests cover the walk order, the options each
 * setting adds, the byte and sector counts, and each failure status. They also cover refused
 * values, per code page and per target check, and the length bound on the string, where counting
 * goes on after the string stops.
 */
#include "core/OptionString.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/FakeLayoutTree.h"

namespace cdlayout {
namespace {

using testing::File;
using testing::Folder;
using testing::LayoutEntry;
using testing::MakeLayout;

class OptionStringTest : public ::testing::Test {
 protected:
  // MakeLayout builds a temporary FakeLayoutTree and only its layout is passed. A path absent from
  // sizes yields nullopt, which the builder reports as a missing file.
  BuildResult Build(const std::vector<LayoutEntry>& roots) {
    return BuildOptionString(settings, MakeLayout(roots).layout, [this](const std::string& path) {
      auto it = sizes.find(path);
      return it == sizes.end() ? std::nullopt : std::optional<std::uint64_t>(it->second);
    });
  }

  // Only the image name, volume name and Form 2 extension are set; the check boxes and combo
  // indexes keep the values LayoutSettings gives them.
  LayoutSettings settings{"C:\\out\\image", "CINDREL", "dat"};
  std::map<std::string, std::uint64_t> sizes{
      {"C:\\data\\a.txt", 2048}, {"C:\\data\\v.avi", 5000}, {"C:\\data\\s.txt", 1}};
};

// Root files first, then each folder's -d, its files, then its subfolders, depth first.
TEST_F(OptionStringTest, WalksTheTreeInTheDocumentedOrder) {
  const BuildResult r = Build({Folder("Video", {Folder("Sub", {File("C:\\data\\s.txt")}),
                                                File("C:\\data\\v.avi", true)}),
                               File("C:\\data\\a.txt")});
  ASSERT_TRUE(r.ok()) << r.message();
  // Form 2 files take -m instead of -f, and a subfolder's -d carries its full path from the root
  // joined by a backslash.
  EXPECT_EQ(r.options,
            " -o \"C:\\out\\image\" -v \"CINDREL\" -e \"dat\" -f \"C:\\data\\a.txt\" -d \"Video\""
            " -m \"C:\\data\\v.avi\" -d \"Video\\Sub\" -f \"C:\\data\\s.txt\"");
  // Sizes are summed in whole KB rounded down per file: 2048 bytes give 2, 5000 give 4 and 1 byte
  // gives 0. Sectors round up, at least one per file: 1 + 3 + 1.
  EXPECT_EQ(r.counters.dataSizeKB, 2 + 4 + 0);
  EXPECT_EQ(r.counters.dataSectors, 1 + 3 + 1);
  EXPECT_EQ(r.counters.form2Files, 1);
  EXPECT_EQ(r.counters.folders, 2);
}

TEST_F(OptionStringTest, SettingsAddTheirOptionsAndEmptyValuesLeaveTheirsOut) {
  struct Case {
    LayoutSettings s;
    const char* expected;
  } cases[] = {
      {{"", "", "", false, false, 0, 0}, " -f \"C:\\data\\a.txt\""},
      {{"img", "", "", true, true, 1, 1}, " -o \"img\" -x -s -ccd -isolevel1 -f \"C:\\data\\a.txt\""},
      {{"", "VOL", "", false, false, 0, 2}, " -v \"VOL\" -isolevel2 -f \"C:\\data\\a.txt\""},
      // A combo box edited to no entry adds nothing.
      {{"", "", "x", false, false, -1, -1}, " -e \"x\" -f \"C:\\data\\a.txt\""},
  };
  // Empty strings leave out -o, -v and -e; -x and -s follow the two check boxes. Format index 1
  // adds -ccd, ISO level 1 and 2 add -isolevel1 and -isolevel2, and index 0 or -1 adds nothing.
  for (const Case& c : cases) {
    // Build reads the fixture's settings member, so each case overwrites it before building.
    settings = c.s;
    const BuildResult r = Build({File("C:\\data\\a.txt")});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.options, c.expected);
  }
}

TEST_F(OptionStringTest, EmptyTreeFailsWithoutAMessage) {
  const BuildResult r = Build({});
  EXPECT_EQ(r.status, BuildStatus::EmptyTree);
  EXPECT_TRUE(r.message().empty());
  EXPECT_EQ(r.counters.folders, 0);
  EXPECT_EQ(r.counters.dataSectors, 0);
}

TEST_F(OptionStringTest, SameFileTwiceAppearsTwice) {
  // Duplicates are not merged: the file is counted twice and written twice.
  const BuildResult r = Build({File("C:\\data\\a.txt"), File("C:\\data\\a.txt")});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.counters.dataSectors, 2);
  EXPECT_NE(r.options.find("-f \"C:\\data\\a.txt\" -f \"C:\\data\\a.txt\""), std::string::npos);
}

TEST_F(OptionStringTest, MissingFileDeepDownFailsTheBuildAndKeepsTheCountsSoFar) {
  // The walk enters A, B and C before meeting the missing file, so those three folders and the
  // root file's one sector are counted.
  const BuildResult r = Build(
      {File("C:\\data\\a.txt"),
       Folder("A", {Folder("B", {Folder("C", {File("C:\\data\\gone.txt")})})})});
  EXPECT_EQ(r.status, BuildStatus::MissingFile);
  EXPECT_EQ(r.message(), "Cannot find C:\\data\\gone.txt");
  EXPECT_EQ(r.counters.folders, 3);
  EXPECT_EQ(r.counters.dataSectors, 1);
}

TEST_F(OptionStringTest, FilesOf4GiBAndMoreCountInFull) {
  sizes["C:\\big.iso"] = 0x100000800ULL;  // 4 GiB + 2 KiB
  const BuildResult r = Build({File("C:\\big.iso")});
  ASSERT_TRUE(r.ok());
  // 0x100000800 bytes are exactly 4194306 KB and 2097153 sectors of 2048 bytes, so the byte size
  // is not cut to 32 bits.
  EXPECT_EQ(r.counters.dataSizeKB, 4194306);
  EXPECT_EQ(r.counters.dataSectors, 2097153);
}

// Every value that would change the command is refused with a message that names it.
TEST_F(OptionStringTest, RefusesValuesThatWouldChangeTheCommand) {
  struct Case {
    const char* what;
    LayoutSettings s;
    std::vector<LayoutEntry> roots;
    const char* named;
  } cases[] = {
      {"quote in image name", {"a\" -x \"b", "V", "dat"}, {}, "a\" -x \"b"},
      {"trailing backslash in image name", {"C:\\out\\", "V", "dat"}, {}, "C:\\out\\"},
      {"control character in image name", {"a\tb", "V", "dat"}, {}, "a\tb"},
      {"newline in volume name", {"img", "V\nX", "dat"}, {}, "V\nX"},
      {"quote in extension", {"img", "V", "d\""}, {}, "d\""},
      {"quote in file path", {"img", "V", "dat"}, {File("C:\\a\"b.txt")}, "C:\\a\"b.txt"},
      {"folder name ending in backslash",
       {"img", "V", "dat"}, {Folder("F\\", {})}, "F\\"},
      {"DEL in folder name", {"img", "V", "dat"}, {Folder("F\x7f", {})}, "F\x7f"},
      {"image name over 255 characters", {std::string(256, 'n'), "V", "dat"}, {},
       "too long"},
  };
  for (Case& c : cases) {
    settings = c.s;
    // The quoted path gets a size so that its case is refused for the quote and not reported as a
    // missing file.
    sizes["C:\\a\"b.txt"] = 1;
    auto roots = c.roots;
    // A valid root file is added so that no case fails as an empty tree.
    roots.push_back(File("C:\\data\\a.txt"));
    const BuildResult r = Build(roots);
    EXPECT_EQ(r.status, BuildStatus::RefusedValue) << c.what;
    EXPECT_NE(r.message().find(c.named), std::string::npos) << c.what << ": " << r.message();
  }
  // 255 characters is the longest image name that is accepted, one less than the refused case.
  settings = {std::string(255, 'n'), "V", "dat"};
  EXPECT_TRUE(Build({File("C:\\data\\a.txt")}).ok());
}

// In a double-byte code page the second byte of a character may be 0x5C: it is no backslash and
// cannot escape the closing quote. A lead byte without its second byte could swallow the quote.
TEST_F(OptionStringTest, ValuesAreReadByCharactersOfTheirCodePage) {
  LeadBytes japanese;  // code page 932
  for (unsigned b = 0x81; b <= 0x9F; ++b) japanese.set(b);
  for (unsigned b = 0xE0; b <= 0xFC; ++b) japanese.set(b);
  const std::string hyo = "\x95\x5C";  // a kanji whose second byte is 0x5C
  struct Case {
    std::string value;
    bool safeInSingleByte;
    bool safeInJapanese;
  } cases[] = {
      {"C:\\data\\" + hyo, false, true},
      {"C:\\data\\" + hyo + "\\", false, false},
      {hyo + "\\" + hyo, false, true},
      {"a\x81", true, false},
      {"a\x81\" -x \"", false, false},
      {"a\x81\x1f", false, false},
      {"\x93q\x94q", true, true},
  };
  // The one-argument form reads every byte alone, so the kanji's 0x5C counts as a backslash before
  // the closing quote. With the lead bytes set, a trailing lead byte is unsafe because it would
  // pair with the quote.
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeQuotedValue(c.value), c.safeInSingleByte) << c.value;
    EXPECT_EQ(IsSafeQuotedValue(c.value, japanese), c.safeInJapanese) << c.value;
  }

  sizes["C:\\data\\" + hyo] = 1;
  const auto build = [&](const LeadBytes& lead) {
    // The size lookup uses at(), which throws for a path with no entry; the only file here has
    // one. ValueRules holds lead bytes, a target check and its description, the last two left
    // empty.
    return BuildOptionString(settings, MakeLayout({File("C:\\data\\" + hyo), Folder(hyo, {Folder(hyo, {})})}).layout,
                             [this](const std::string& path) { return std::optional<std::uint64_t>(sizes.at(path)); },
                             ValueRules{lead, {}, {}});
  };
  const BuildResult r = build(japanese);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.options, " -o \"C:\\out\\image\" -v \"CINDREL\" -e \"dat\" -f \"C:\\data\\" + hyo + "\" -d \"" + hyo +
                           "\" -d \"" + hyo + "\\" + hyo + "\"");
  // Without lead bytes, the 0x5C in each value is taken as a trailing backslash and the build is
  // refused.
  EXPECT_EQ(build({}).status, BuildStatus::RefusedValue);
}

// Where the string goes on into another code page, a value that code page cannot hold is refused
// by name; the walk still counts every item.
TEST_F(OptionStringTest, ValuesTheTargetCodePageCannotHoldAreRefusedByName) {
  sizes["C:\\data\\x\x93 & y\x94.txt"] = 4096;
  // The check refuses any value holding byte 0x93, and its description must appear in the refusal
  // message.
  const ValueRules rules{{}, [](std::string_view v) { return v.find('\x93') == std::string_view::npos; },
                         "the batch file (OEM code page)"};
  const BuildResult r = BuildOptionString(
      settings, MakeLayout({File("C:\\data\\a.txt"), File("C:\\data\\x\x93 & y\x94.txt"), Folder("F", {})}).layout,
      [this](const std::string& path) { return std::optional<std::uint64_t>(sizes.at(path)); }, rules);
  EXPECT_EQ(r.status, BuildStatus::RefusedValue);
  EXPECT_NE(r.message().find("C:\\data\\x\x93 & y\x94.txt"), std::string::npos) << r.message();
  EXPECT_NE(r.message().find("the batch file (OEM code page)"), std::string::npos) << r.message();
  // The refused path is not written into the options.
  EXPECT_EQ(r.options.find('\x93'), std::string::npos);
  // The walk goes on past the refusal: 2048 bytes give 1 sector and the refused 4096-byte file
  // gives 2, and folder F is still counted.
  EXPECT_EQ(r.counters.dataSectors, 1 + 2);
  EXPECT_EQ(r.counters.folders, 1);
}

// The string stops at its bound; the walk does not, so the estimate counts every item. A missing
// file still ends both.
TEST_F(OptionStringTest, AnOptionStringThatWouldNotFitIsRefusedButEveryItemIsCounted) {
  // A path of 253 characters makes a piece of 259: five characters of ` -f "`, the path and the
  // closing quote. The settings add 18 + 13 + 9 = 40 characters.
  const std::string path = "C:\\" + std::string(250, 'p');
  sizes[path] = 1;
  // Enough 259-character pieces to pass the capacity, so the string hits its bound before the
  // folder is reached.
  std::vector<LayoutEntry> roots(kOptionStringCapacity / 250, File(path));
  roots.push_back(Folder("Last", {File("C:\\data\\v.avi", true)}));
  const BuildResult r = Build(roots);
  EXPECT_EQ(r.status, BuildStatus::TooLong);
  EXPECT_LT(r.options.size(), kOptionStringCapacity);
  // Whole pieces only: the settings' 40 characters, then files of 259 until the next would not fit.
  EXPECT_EQ((r.options.size() - 40) % 259, 0u);
  EXPECT_GE(r.options.size() + 259, kOptionStringCapacity);
  EXPECT_FALSE(r.refusal.empty());
  EXPECT_EQ(r.message(), r.refusal);
  // Each 1-byte file counts one sector and the Form 2 file adds 3. The folder and Form 2 counts
  // show that the walk reached "Last" after the string stopped.
  EXPECT_EQ(r.counters.dataSectors, static_cast<std::int64_t>(kOptionStringCapacity / 250) + 3);
  EXPECT_EQ(r.counters.form2Files, 1);
  EXPECT_EQ(r.counters.folders, 1);

  // The missing file is a root file, and root files are walked before any folder, so the walk ends
  // there.
  roots.push_back(File("C:\\data\\gone.txt"));
  roots.push_back(Folder("After", {}));
  const BuildResult missing = Build(roots);
  // The length bound was hit first, so the status stays TooLong while the missing path is still
  // recorded.
  EXPECT_EQ(missing.status, BuildStatus::TooLong);  // the first failure met
  EXPECT_EQ(missing.missingPath, "C:\\data\\gone.txt");
  EXPECT_EQ(missing.counters.folders, 0);  // root files come first: the walk ended before them
}

}  // namespace
}  // namespace cdlayout
