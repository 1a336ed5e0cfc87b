/*
 * Checks ChooseLogFolder, which picks the folder for the log from two check boxes, the task flags
 * and each task's file. It asks a callback whether each candidate folder exists. kExisting plays
 * the file system here: only the five folders of WithFiles exist, and any other folder counts as
 * missing.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/LogTarget.h"

namespace tovex {
namespace {

const std::set<std::u16string> kExisting = {u"C:\\Program\\", u"D:\\Out\\", u"E:\\Conv\\", u"F:\\Ext\\",
                                            u"G:\\Split\\"};

std::optional<std::u16string> Choose(const LogTargetInput& input) {
  return ChooseLogFolder(input, [](const std::u16string& folder) { return kExisting.count(folder) > 0; });
}

// One file per task, each in its own existing folder, so the chosen folder shows which task
// decided.
LogTargetInput WithFiles() {
  LogTargetInput in;
  in.programFolder = u"C:\\Program\\";
  in.creationOutput = u"D:\\Out\\movie.mp4";
  in.convertInput = u"E:\\Conv\\clip.avi";
  in.extractInput = u"F:\\Ext\\film.mp4";
  in.splitInput = u"G:\\Split\\long.mp4";
  return in;
}

// The program-folder box wins, whatever tasks are set.
TEST(LogTarget, ProgramFolderChoiceIgnoresTheTasks) {
  auto in = WithFiles();
  in.saveInProgramFolder = true;
  EXPECT_EQ(Choose(in), u"C:\\Program\\");
  in.taskCreation = true;
  EXPECT_EQ(Choose(in), u"C:\\Program\\");
}

// With the output-folder box set, the flags are tried in the order convert, extract, creation,
// split. The first flag that is set gives the folder of its file: creation and split together give
// D:\Out\, and adding extract gives F:\Ext\.
TEST(LogTarget, OutputFolderFollowsTheFirstTaskFlagInItsOrder) {
  struct Case {
    bool convert, extract, creation, split;
    std::optional<std::u16string> folder;
  };
  const Case cases[] = {
      {false, false, false, false, std::nullopt},  // no task run: no log at all
      {false, false, false, true, u"G:\\Split\\"}, {false, false, true, true, u"D:\\Out\\"},
      {false, true, true, true, u"F:\\Ext\\"},     {true, true, true, true, u"E:\\Conv\\"},
      {true, false, false, false, u"E:\\Conv\\"},
  };
  for (const auto& c : cases) {
    auto in = WithFiles();
    in.saveInOutputFolder = true;
    in.taskConvert = c.convert;
    in.taskExtract = c.extract;
    in.taskCreation = c.creation;
    in.taskSplit = c.split;
    EXPECT_EQ(Choose(in), c.folder) << c.convert << c.extract << c.creation << c.split;
  }
}

TEST(LogTarget, AnEmptyOrMissingTaskFolderFallsBackToTheProgramFolder) {
  // An empty path, a bare name with no folder, and a folder the callback reports missing all fall
  // back to the program folder.
  const char16_t* outputs[] = {u"", u"movie.mp4", u"Z:\\Gone\\movie.mp4"};
  for (const char16_t* output : outputs) {
    auto in = WithFiles();
    in.saveInOutputFolder = true;
    in.taskCreation = true;
    in.creationOutput = output;
    EXPECT_EQ(Choose(in), u"C:\\Program\\");
  }
}

TEST(LogTarget, NeitherBoxCheckedWritesNothing) {
  auto in = WithFiles();
  in.taskCreation = true;
  EXPECT_EQ(Choose(in), std::nullopt);
}

// The folder part ends after the last backslash or after the drive colon, and a bare name has
// none.
TEST(LogTarget, FolderPartKeepsItsSeparator) {
  EXPECT_EQ(FolderPart(u"C:\\a\\b.mp4"), u"C:\\a\\");
  EXPECT_EQ(FolderPart(u"C:b.mp4"), u"C:");
  EXPECT_EQ(FolderPart(u"b.mp4"), u"");
}

}  // namespace
}  // namespace tovex
