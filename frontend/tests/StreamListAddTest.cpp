/*
 * Checks how files chosen in the dialog or dropped on the list become stream rows.
 * AddFilesToStreamList analyses each path through kStandin and returns an AddOutcome holding the
 * rows, one entry per added file with its row count and first row, the problems, an optional
 * output name and anyAccepted. A dialog adds every file that analyses without a problem. A drop
 * first filters by what the creation mode accepts and names the output differently.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MediaInfoStandin.h"
#include "StreamTestSupport.h"
#include "core/StreamListAdd.h"

namespace tovex {
namespace {

using ::testing::ElementsAre;

const MediaInfoFunctions kStandin = {&StandinMediaInfo_New,  &StandinMediaInfo_Delete, &StandinMediaInfo_Open,
                                     &StandinMediaInfo_Close, &StandinMediaInfo_Get,   &StandinMediaInfo_GetI,
                                     &StandinMediaInfo_Option};

// Renders each added file as its name and row count, so a file that added no rows still shows as
// "name 0".
std::vector<std::string> AddedNames(const AddOutcome& outcome) {
  std::vector<std::string> names;
  for (const auto& file : outcome.added) names.push_back(testing::U8(file.name) + " " + std::to_string(file.rowCount));
  return names;
}

// odd-id.ts fails with BadStreamId and is skipped, so the output is named after multi.ts, the
// first file actually added. The rows add up as 2 + 4 + 0 = 6. clip.mp4 starts at row 2 because
// multi.ts filled rows 0 and 1.
TEST(StreamListAdd, DialogAddsEveryFileItCanAndNamesTheOutputAfterTheFirst) {
  const testing::ScratchFolder files("stream-list-add");
  const std::vector<std::u16string> chosen = {files.Make("odd-id.ts"), files.Make("multi.ts"), files.Make("clip.mp4"),
                                              files.Make("notes.mkv")};
  for (const auto mode : {CreationMode::MP4, CreationMode::ThreeGP}) {
    const AddOutcome outcome = AddFilesToStreamList(&kStandin, chosen, mode, AddSource::Dialog);
    ASSERT_EQ(outcome.problems.size(), 1u);
    EXPECT_EQ(outcome.problems[0].problem, AnalysisProblem::BadStreamId);
    EXPECT_EQ(outcome.problems[0].path, chosen[0]);
    // A file whose extension no rule names adds no rows but is still logged.
    EXPECT_THAT(AddedNames(outcome), ElementsAre("multi.ts 2", "clip.mp4 4", "notes.mkv 0"));
    EXPECT_EQ(outcome.rows.size(), 6u);
    EXPECT_EQ(outcome.rows[2][StreamColumn::File], u"clip.mp4");
    EXPECT_EQ(outcome.added[1].firstRow, 2u);
    EXPECT_EQ(outcome.outputName, files.File(mode == CreationMode::MP4 ? "multi.mp4" : "multi.3gp"));
    EXPECT_TRUE(outcome.anyAccepted);
  }
}

// A drop keeps only files the mode accepts and names the output after the last kept one. In MP4
// mode that is multi.ts. In 3GP mode the .ts is refused, leaving clip.3gp.
TEST(StreamListAdd, DropTakesOnlyWhatTheModeAcceptsAndNamesTheOutputAfterTheLast) {
  const testing::ScratchFolder files("stream-list-drop");
  const std::vector<std::u16string> dropped = {files.Make("clip.mp4"), files.Make("multi.ts"), files.Make("notes.mkv")};
  const AddOutcome mp4 = AddFilesToStreamList(&kStandin, dropped, CreationMode::MP4, AddSource::Drop);
  EXPECT_THAT(AddedNames(mp4), ElementsAre("clip.mp4 4", "multi.ts 2"));
  EXPECT_EQ(mp4.outputName, files.File("multi.mp4"));

  const AddOutcome gp3 = AddFilesToStreamList(&kStandin, dropped, CreationMode::ThreeGP, AddSource::Drop);
  EXPECT_THAT(AddedNames(gp3), ElementsAre("clip.mp4 4"));
  EXPECT_EQ(gp3.outputName, files.File("clip.3gp"));

  // A dropped file the mode refuses is not a problem: nothing is accepted, no output name is set
  // and the problems list stays empty.
  const AddOutcome none = AddFilesToStreamList(&kStandin, {dropped[1]}, CreationMode::ThreeGP, AddSource::Drop);
  EXPECT_FALSE(none.anyAccepted);
  EXPECT_FALSE(none.outputName.has_value());
  EXPECT_TRUE(none.problems.empty());
}

// A VobSub .idx is added but marked as belonging only to the creation list.
TEST(StreamListAdd, VobSubRowsAreMarkedForTheCreationListAndMissingLibraryAddsNothing) {
  const testing::ScratchFolder files("stream-list-vobsub");
  const auto idx = files.Make("subs.idx", "# VobSub index file, v7\nid: en, index: 0\n");
  const AddOutcome outcome = AddFilesToStreamList(&kStandin, {idx}, CreationMode::MP4, AddSource::Dialog);
  ASSERT_EQ(outcome.added.size(), 1u);
  EXPECT_TRUE(outcome.added[0].creationListOnly);

  // A null function table means no library, so nothing is added and nothing counts as accepted.
  const AddOutcome missing = AddFilesToStreamList(nullptr, {idx}, CreationMode::MP4, AddSource::Dialog);
  EXPECT_TRUE(missing.rows.empty());
  EXPECT_TRUE(missing.added.empty());
  EXPECT_FALSE(missing.anyAccepted);
}

}  // namespace
}  // namespace tovex
