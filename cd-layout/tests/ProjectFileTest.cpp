/*
 * Tests reading projects back: the tokenizer's letters and quoted values, LoadProject filling a
 * FakeLayoutTree, a round trip through BuildOptionString and ProjectText, and folder paths cut by
 * backslash characters per code page. It also tests the batch file text. The round trip shows that
 * what is saved loads back into the same option string, apart from the two combo indexes, which
 * the loader leaves alone.
 */
#include "core/BatchFile.h"
#include "core/OptionString.h"
#include "core/ProjectFile.h"
#include "tests/FakeLayoutTree.h"

#include <gtest/gtest.h>

namespace cdlayout {
namespace {

using testing::FakeLayoutTree;

TEST(ProjectTokenizer, LettersAndValuesFollowTheDelimiterRules) {
  // Blanks and "-x" inside the quotes stay part of the value, and "-ccd" comes back as one
  // multi-letter token.
  ProjectTokenizer t("-o \"C:\\a b\\-x.bin\" -ccd -f \"\"");
  EXPECT_EQ(t.NextLetter(), "o");
  EXPECT_EQ(t.NextValue(), "C:\\a b\\-x.bin");
  EXPECT_EQ(t.NextLetter(), "ccd");
  EXPECT_EQ(t.NextLetter(), "f");
  EXPECT_EQ(t.NextValue(), "");  // only delimiters left: the end
  EXPECT_EQ(t.NextLetter(), "");
}

TEST(ProjectTokenizer, StopsAtTheEndOfTheBytesRead) {
  const std::string buffer = "-f \"C:\\a.txt\" -f \"C:\\b.txtXYZ";
  // The view ends before "XYZ" and before any closing quote, so the last value ends at the view's
  // end.
  ProjectTokenizer t(std::string_view(buffer).substr(0, buffer.size() - 3));
  EXPECT_EQ(t.NextLetter(), "f");
  EXPECT_EQ(t.NextValue(), "C:\\a.txt");
  EXPECT_EQ(t.NextLetter(), "f");
  EXPECT_EQ(t.NextValue(), "C:\\b.txt");
  EXPECT_EQ(t.NextValue(), "");
}

// The names hold " - ", "-2" and "-m" so that dashes inside values are not taken for options.
// "Empty" and "Last" are folders with nothing in them.
FakeLayoutTree SampleLayout() {
  FakeLayoutTree tree;
  tree.AddFile("C:\\My Files\\root - one.txt", 0, false);
  auto video = tree.AddNamedFolder("Video -2", 0);
  tree.AddFile("C:\\My Files\\clip -m.avi", video, true);
  auto sub = tree.AddNamedFolder("Sub Folder", video);
  tree.AddFile("D:\\x\\s.txt", sub, false);
  tree.AddNamedFolder("Empty", sub);
  tree.AddNamedFolder("Last", 0);
  return tree;
}

TEST(ProjectFile, RoundTripKeepsPathsWithBlanksAndDashesAndTheSettings) {
  const auto anySize = [](const std::string&) { return std::optional<std::uint64_t>(10); };
  const LayoutSettings settings{"C:\\img - out\\image", "MY -VOL", "dat", true, true, 1, 2};
  const BuildResult saved = BuildOptionString(settings, SampleLayout().layout, anySize);
  ASSERT_TRUE(saved.ok());
  const std::string project(ProjectText(saved.options));
  // The options begin with a blank; the project text starts directly at the first option.
  ASSERT_EQ(project.substr(0, 3), "-o ");

  FakeLayoutTree loaded;
  loaded.settings.imageFormatIndex = 0;  // -ccd and -isolevel2 leave the combos alone
  loaded.settings.isoLevelIndex = 0;
  LoadProject(project, loaded);
  EXPECT_EQ(loaded.settings.imageName, settings.imageName);
  EXPECT_EQ(loaded.settings.volumeName, settings.volumeName);
  EXPECT_EQ(loaded.settings.form2Extension, settings.form2Extension);
  EXPECT_TRUE(loaded.settings.keepExtension);
  EXPECT_TRUE(loaded.settings.singleTrack);
  EXPECT_EQ(loaded.settings.imageFormatIndex, 0);
  EXPECT_EQ(loaded.settings.isoLevelIndex, 0);

  // The loader leaves the combo indexes alone, so they are set back by hand before rebuilding and
  // comparing.
  loaded.settings.imageFormatIndex = 1;
  loaded.settings.isoLevelIndex = 2;
  const BuildResult again = BuildOptionString(loaded.settings, loaded.layout, anySize);
  ASSERT_TRUE(again.ok());
  // Equal strings show that order, nesting and empty folders all survive the save and load.
  EXPECT_EQ(again.options, saved.options);
}

TEST(ProjectFile, MissingFilesAreLeftOutAndTheRestLoads) {
  FakeLayoutTree tree;
  tree.missingPaths = {"C:\\gone.txt"};
  // AddFile refuses the missing path and nothing is added for it; the -m file goes into F marked
  // as Form 2.
  LoadProject("-f \"C:\\gone.txt\" -d \"F\" -m \"C:\\here.avi\"", tree);
  EXPECT_EQ(tree.Describe(), "F{C:\\here.avi*}");
}

TEST(ProjectFile, FolderPathsResolveThroughTheFirstFolderOfAName) {
  FakeLayoutTree tree;
  // Two sibling folders "A": the second's subfolder is created under the first.
  LoadProject("-d \"A\" -d \"A\" -d \"A\\Sub\" -f \"C:\\s.txt\" -d \"Nope\\Deep\" -f \"C:\\d.txt\"",
              tree);
  // A component that is not found puts the last one at the root level.
  EXPECT_EQ(tree.Describe(), "A{Sub{C:\\s.txt}} A{} Deep{C:\\d.txt}");
}

// In code page 932 the second byte of a kanji may be 0x5C: it does not cut a folder path.
TEST(ProjectFile, FolderPathsAreCutAtBackslashCharactersOnly) {
  LeadBytes japanese;
  for (unsigned b = 0x81; b <= 0x9F; ++b) japanese.set(b);
  for (unsigned b = 0xE0; b <= 0xFC; ++b) japanese.set(b);
  const std::string hyo = "\x95\x5C", so = "\x83\x5C";
  const std::string project = "-d \"" + hyo + "\" -d \"" + hyo + "\\" + so + "\" -f \"C:\\" + hyo + "\\x.txt\"";
  FakeLayoutTree tree;
  // The third argument gives the lead bytes used to find backslashes in folder paths.
  LoadProject(project, tree, japanese);
  EXPECT_EQ(tree.Describe(), hyo + "{" + so + "{C:\\" + hyo + "\\x.txt}}");

  // With the lead bytes, the only backslash is at index 2; without them, the kanji's second byte
  // at index 4 is the last backslash.
  EXPECT_EQ(FindLastBackslash("C:\\" + hyo, japanese), 2u);
  EXPECT_EQ(FindLastBackslash("C:\\" + hyo, {}), 4u);
  // A lead byte at the end takes no second byte, so no backslash is found.
  EXPECT_EQ(FindLastBackslash("a\x81", japanese), std::string::npos);
  // The search from 0 skips the second byte of the kanji and finds the backslash at index 2.
  EXPECT_EQ(FindBackslash(hyo + "\\", 0, japanese), 2u);
}

TEST(ProjectFile, LongFolderNamesAreKeptWhole) {
  FakeLayoutTree tree;
  const std::string name(499, 'n');
  // The nested path is 999 characters long, and both names still come back whole.
  LoadProject("-d \"" + name + "\" -d \"" + name + "\\" + name + "\"", tree);
  EXPECT_EQ(tree.Describe(), name + "{" + name + "{}}");
}

// More children in a folder than any fixed reserve: every handle stays good.
TEST(ProjectFile, AFolderWithManyChildrenKeepsEveryOneInPlace) {
  std::string project = "-d \"Big\"";
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    project += " -d \"Big\\F" + std::to_string(i) + "\"";
    expected += (i == 0 ? "" : " ") + std::string("F") + std::to_string(i) + "{}";
  }
  // After 300 children, the last one still resolves as a parent and receives "Deep" and its file.
  project += " -d \"Big\\F299\\Deep\" -f \"C:\\x.txt\"";
  FakeLayoutTree tree;
  LoadProject(project, tree);
  // The last "{}" is replaced so that F299 shows its subtree.
  expected.replace(expected.size() - 2, 2, "{Deep{C:\\x.txt}}");
  EXPECT_EQ(tree.Describe(), "Big{" + expected + "}");
}

TEST(ProjectFile, AnOptionWithoutItsValueEndsTheText) {
  FakeLayoutTree tree;
  // -x is applied before the value-less -o ends the reading, so no image name is set.
  LoadProject("-x -o", tree);
  EXPECT_TRUE(tree.settings.keepExtension);
  EXPECT_TRUE(tree.settings.imageName.empty());
}

TEST(BatchFile, ToolNameThenTheOptionsWithPercentDoubled) {
  // Each percent sign is doubled so the batch file takes it literally. The options' leading blank
  // separates them from the tool name.
  EXPECT_EQ(BatchFileText(" -o \"C:\\50% off\\%TEMP%\" -f \"a.txt\""),
            "cindrel.exe -o \"C:\\50%% off\\%%TEMP%%\" -f \"a.txt\"");
  EXPECT_EQ(BatchFileText(""), "cindrel.exe");
  // The batch file name is the image name with ".bat" added.
  EXPECT_EQ(BatchFileName("C:\\out\\image"), "C:\\out\\image.bat");
}

}  // namespace
}  // namespace cdlayout
