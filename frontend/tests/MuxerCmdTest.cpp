/*
 * Checks MuxerCmd, which turns a CreationSnapshot into one MP4Box command line for a given code
 * page, or into a refusal that names the cause. The snapshot holds the checked stream rows, the
 * tags, the split choice and the output. The encoder and decoder are passed in, so the same
 * builder runs against a single-byte page (Western) and a page with lead bytes (DoubleByte). Cases
 * start from Example and change one thing. They compare both the whole line and the arguments
 * SplitCommandLine reads back from it, so the quoting is judged by what MP4Box would receive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "CommandLineSplit.h"
#include "DoubleByteCodePage.h"
#include "WesternCodePage.h"
#include "core/CommandLineQuoting.h"
#include "core/MuxerCmd.h"
#include "core/TextHelpers.h"

namespace tovex {
namespace {

using test::DoubleByte;
using test::DoubleByteDecode;
using test::DoubleByteLead;
using test::SplitCommandLine;
using test::Western;
using test::WesternDecode;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

StreamRow Row(std::u16string index, std::u16string type, std::u16string file = u"movie.mp4") {
  StreamRow row;
  row.checked = true;
  row[StreamColumn::Path] = u"C:\\Media\\";
  row[StreamColumn::File] = std::move(file);
  row[StreamColumn::Index] = std::move(index);
  row[StreamColumn::Type] = std::move(type);
  return row;
}

// Two checked rows of one MP4 input: its video with a frame rate, its audio with a language and
// a delay; no tags, no split, overwrite off.
CreationSnapshot Example() {
  // texts gives, in order, the folder log label, the two lines of the wrong-path refusal, the
  // start verb and the command log label. The tests find them again in folderLogLine, the refusal,
  // startText and commandLogLine.
  CreationSnapshot s;
  s.mp4BoxPath = u"C:\\Tools\\MP4Box.exe";
  StreamRow video = Row(u"1", u"video");
  video[StreamColumn::FrameRate] = u"25";
  StreamRow audio = Row(u"2", u"audio");
  audio[StreamColumn::Language] = u"English";
  audio[StreamColumn::Delay] = u"200";
  s.rows = {video, audio};
  s.output = u"D:\\Out\\movie.mp4";
  s.texts = {u"Output folder : ", u"Wrong MP4Box path.", u"Choose mp4box.exe on the settings page.", u"Creating",
             u"Command line"};
  return s;
}

// These are the pieces of Example's own command: the quoted program, its two -add arguments and
// the quoted output. kExampleArgs holds the same arguments as MP4Box would split them, with no
// quotes.
const std::string kProgram = R"("C:\Tools\MP4Box.exe")";
const std::string kExampleTracks =
    R"( -add "C:\Media\movie.mp4#1:fps=25" -add "C:\Media\movie.mp4#2:lang=en:delay=200")";
const std::string kOutput = R"( "D:\Out\movie.mp4")";
const std::vector<std::string> kExampleArgs = {R"(C:\Tools\MP4Box.exe)", "-add", R"(C:\Media\movie.mp4#1:fps=25)",
                                               "-add", R"(C:\Media\movie.mp4#2:lang=en:delay=200)"};

// Builds with the Western code page and fails the test with the refusal text when no command comes
// out. An empty MuxerCommand is then returned so the caller's checks still run.
MuxerCommand Build(const CreationSnapshot& s) {
  const MuxerCmdResult result = MuxerCmd(s, Western, WesternDecode);
  EXPECT_TRUE(result.command) << WideToUtf8(result.refusal);
  return result.command.value_or(MuxerCommand{});
}

// a is taken by value so the result is a fresh copy with b appended.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The video becomes #1:fps=25 and the audio #2:lang=en:delay=200, with English turned into en. The
// output is the last argument and has no switch in front of it. startText takes only the output's
// name, and folderLogLine takes its folder with the trailing backslash.
TEST(MuxerCmd, TwoTracksOfOneInputAsInTheExample) {
  const MuxerCommand c = Build(Example());
  EXPECT_EQ(c.MP4BoxCommand, R"("C:\Tools\MP4Box.exe" -add "C:\Media\movie.mp4#1:fps=25" -add )"
                             R"("C:\Media\movie.mp4#2:lang=en:delay=200" "D:\Out\movie.mp4")");
  EXPECT_THAT(SplitCommandLine(c.MP4BoxCommand), ElementsAreArray(Join(kExampleArgs, {R"(D:\Out\movie.mp4)"})));
  EXPECT_EQ(c.startText, "Creating movie.mp4...");
  EXPECT_EQ(c.commandLogLine, "Command line : " + c.MP4BoxCommand);
  EXPECT_EQ(c.folderLogLine, R"(Output folder : D:\Out\)");
}

// command is compared byte for byte, and args is what SplitCommandLine reads from it, so a quoting
// mistake shows even where the line looks right.
struct CommandCase {
  const char* what;
  std::function<void(CreationSnapshot&)> change;
  std::string command;            // the whole command line
  std::vector<std::string> args;  // what MP4Box reads from it
};

// In every case except the last the output stays Example's, so this is the final argument MP4Box
// reads.
const std::vector<std::string> kOutArg = {R"(D:\Out\movie.mp4)"};

// Only the rows of the case, the example's output.
void Rows(CreationSnapshot& s, std::vector<StreamRow> rows) { s.rows = std::move(rows); }

// Each case changes only what its text says. Everything else keeps Example's two tracks and
// output, which is why the expected lines reuse kProgram, kExampleTracks and kOutput.
const CommandCase kCommandCases[] = {
    {"index only for audio, video and vobsub; chapters by -chap; unchecked rows skipped",
     [](CreationSnapshot& s) {
       // A sub row is added without its index, while a vobsub row keeps #3. A video with an empty
       // index is added whole, and so is a row with no type. A chap row goes by -chap with no
       // index. The rows keep their order.
       StreamRow unchecked = Row(u"9", u"video");
       unchecked.checked = false;
       unchecked[StreamColumn::Name] = u"bad\"name";  // never checked: it is not imported
       Rows(s, {Row(u"2", u"sub", u"movie.srt"), Row(u"3", u"vobsub", u"movie.idx"), Row(u"", u"video"), unchecked,
                Row(u"1", u"chap", u"chapters.txt"), Row(u"4", u"", u"other.mp4")});
     },
     kProgram +
         R"( -add "C:\Media\movie.srt" -add "C:\Media\movie.idx#3" -add "C:\Media\movie.mp4")"
         R"( -chap "C:\Media\chapters.txt" -add "C:\Media\other.mp4")" +
         kOutput,
     Join({R"(C:\Tools\MP4Box.exe)", "-add", R"(C:\Media\movie.srt)", "-add", R"(C:\Media\movie.idx#3)", "-add",
           R"(C:\Media\movie.mp4)", "-chap", R"(C:\Media\chapters.txt)", "-add", R"(C:\Media\other.mp4)"},
          kOutArg)},
    {"VFR concatenates every stream but chapters",
     [](CreationSnapshot& s) {
       // With vfr set, every track uses -cat in place of -add with the same options, and the
       // chapter row still uses -chap.
       s.vfr = true;
       s.rows.push_back(Row(u"", u"chap", u"chapters.txt"));
     },
     kProgram +
         R"( -cat "C:\Media\movie.mp4#1:fps=25" -cat "C:\Media\movie.mp4#2:lang=en:delay=200")"
         R"( -chap "C:\Media\chapters.txt")" +
         kOutput,
     Join({R"(C:\Tools\MP4Box.exe)", "-cat", R"(C:\Media\movie.mp4#1:fps=25)", "-cat",
           R"(C:\Media\movie.mp4#2:lang=en:delay=200)", "-chap", R"(C:\Media\chapters.txt)"},
          kOutArg)},
    {"track options in their order; a language without code is left out",
     [](CreationSnapshot& s) {
       // The video's options come as name, fps, par, delay. Australian has no code, so no lang is
       // written, while French gives lang=fr before the HE-AAC word. Only the exact lower-case
       // words sbrx and sbr are written, and SBR adds nothing. The one colon inside par 12:11 is
       // accepted.
       StreamRow video = Row(u"1", u"video", u"clip.avi");
       video[StreamColumn::Delay] = u"-40";
       video[StreamColumn::PAR] = u"12:11";
       video[StreamColumn::FrameRate] = u"23.976";
       video[StreamColumn::Language] = u"Australian";
       video[StreamColumn::Name] = u"Main Video";
       StreamRow he = Row(u"2", u"audio", u"music.aac");
       he[StreamColumn::HEAACSignal] = u"sbrx";
       he[StreamColumn::Language] = u"French";
       StreamRow sbr = Row(u"3", u"audio", u"music.aac");
       sbr[StreamColumn::HEAACSignal] = u"sbr";
       StreamRow other = Row(u"4", u"audio", u"music.aac");
       other[StreamColumn::HEAACSignal] = u"SBR";
       Rows(s, {video, he, sbr, other});
     },
     kProgram +
         R"( -add "C:\Media\clip.avi#1:name=Main Video:fps=23.976:par=12:11:delay=-40")"
         R"( -add "C:\Media\music.aac#2:lang=fr:sbrx" -add "C:\Media\music.aac#3:sbr")"
         R"( -add "C:\Media\music.aac#4")" +
         kOutput,
     Join({R"(C:\Tools\MP4Box.exe)", "-add", R"(C:\Media\clip.avi#1:name=Main Video:fps=23.976:par=12:11:delay=-40)",
           "-add", R"(C:\Media\music.aac#2:lang=fr:sbrx)", "-add", R"(C:\Media\music.aac#3:sbr)", "-add",
           R"(C:\Media\music.aac#4)"},
          kOutArg)},
    {"brand, interleave and copyright before the import switch, each one argument",
     [](CreationSnapshot& s) {
       StreamRow video = Row(u"1", u"video");
       video[StreamColumn::BrandName] = u"avc1";
       video[StreamColumn::Interleave] = u"500";
       video[StreamColumn::Copyright] = u"(c) \"Big\" Studio \\";
       Rows(s, {video});
     },
     kProgram + R"( -brand "avc1" -inter "500" -cprt "(c) \"Big\" Studio \\" -add "C:\Media\movie.mp4#1")" + kOutput,
     Join({R"(C:\Tools\MP4Box.exe)", "-brand", "avc1", "-inter", "500", "-cprt", R"((c) "Big" Studio \)", "-add",
           R"(C:\Media\movie.mp4#1)"},
          kOutArg)},
    {"a track name that ends with a backslash stays inside its argument",
     [](CreationSnapshot& s) {
       // The trailing backslash is doubled before the closing quote, and MP4Box reads back a
       // single one.
       StreamRow audio = Row(u"2", u"audio");
       audio[StreamColumn::Name] = u"Commentary \\";
       Rows(s, {audio});
     },
     kProgram + R"( -add "C:\Media\movie.mp4#2:name=Commentary \\")" + kOutput,
     Join({R"(C:\Tools\MP4Box.exe)", "-add", R"(C:\Media\movie.mp4#2:name=Commentary \)"}, kOutArg)},
    {"a character the code page cannot hold in a name becomes '?'",
     [](CreationSnapshot& s) {
       // The three letters the page lacks give three '?', and the character beyond 16 bits, two
       // UTF-16 units, gives one '?'. é becomes the single byte the Western page has for it.
       StreamRow audio = Row(u"2", u"audio");
       audio[StreamColumn::Name] = u"\u0420\u0443\u0441 Caf\u00e9 \U0001F600";
       Rows(s, {audio});
     },
     kProgram + " -add \"C:\\Media\\movie.mp4#2:name=??? Caf\xe9 ?\"" + kOutput,
     Join({R"(C:\Tools\MP4Box.exe)", "-add", "C:\\Media\\movie.mp4#2:name=??? Caf\xe9 ?"}, kOutArg)},
    {"split 700 MB", [](CreationSnapshot& s) { s.splitItem = kSplit700; },
     kProgram + kExampleTracks + " -splits 716800" + kOutput, Join(Join(kExampleArgs, {"-splits", "716800"}), kOutArg)},
    {"split 800 MB", [](CreationSnapshot& s) { s.splitItem = kSplit800; },
     kProgram + kExampleTracks + " -splits 819200" + kOutput, Join(Join(kExampleArgs, {"-splits", "819200"}), kOutArg)},
    {"split 1000 MB", [](CreationSnapshot& s) { s.splitItem = kSplit1000; },
     kProgram + kExampleTracks + " -splits 1024000" + kOutput,
     Join(Join(kExampleArgs, {"-splits", "1024000"}), kOutArg)},
    {"split 1400 MB", [](CreationSnapshot& s) { s.splitItem = kSplit1400; },
     kProgram + kExampleTracks + " -splits 1433600" + kOutput,
     Join(Join(kExampleArgs, {"-splits", "1433600"}), kOutArg)},
    {"custom split 350 MB",
     [](CreationSnapshot& s) {
       // A custom size is megabytes times 1024, the same rule as the fixed items: 350 × 1024 =
       // 358400, just as 700 × 1024 = 716800.
       s.splitItem = kSplitCustom;
       s.splitText = u"350";
     },
     kProgram + kExampleTracks + " -splits 358400" + kOutput, Join(Join(kExampleArgs, {"-splits", "358400"}), kOutArg)},
    {"largest custom split",
     [](CreationSnapshot& s) {
       // 2097151 × 1024 = 2147482624 stays below 2^31. 2097152 would reach it and is refused
       // further down.
       s.splitItem = kSplitCustom;
       s.splitText = u"2097151";
     },
     kProgram + kExampleTracks + " -splits 2147482624" + kOutput,
     Join(Join(kExampleArgs, {"-splits", "2147482624"}), kOutArg)},
    {"no split item selected",
     [](CreationSnapshot& s) {
       // Item -1 means nothing is selected, so the custom text is ignored and no -splits is
       // written.
       s.splitItem = -1;
       s.splitText = u"350";
     },
     kProgram + kExampleTracks + kOutput, Join(kExampleArgs, kOutArg)},
    {"tags: only the artist",
     [](CreationSnapshot& s) {
       // With tags on, only non-empty tags are written, as key="value" pairs joined by ':' in one
       // -itags argument.
       s.tags.enabled = true;
       s.tags.artist = u"The Band";
     },
     kProgram + kExampleTracks + R"( -itags artist="The Band")" + kOutput,
     Join(Join(kExampleArgs, {"-itags", "artist=The Band"}), kOutArg)},
    {"tags: every key in its order; group, composer, genre and comment in UTF-8",
     [](CreationSnapshot& s) {
       // The keys go out in a fixed order, whatever order they were assigned in. year is written
       // as created, trackNumber as tracknum and trackCount as track, and compilation as "1".
       // artist's é is one code-page byte, while group and composer carry the UTF-8 bytes. The
       // comment keeps its CR LF and has its quotes escaped, and cover comes last.
       CreationTags& t = s.tags;
       t.enabled = true;
       t.comment = u"Line one\r\nsays \"hi\"";
       t.genre = u"Chanson";
       t.compilation = true;
       t.composer = u"Ren\u00e9";
       t.tempo = u"120";
       t.group = u"Caf\u00e9";
       t.album = u"Album";
       t.trackCount = u"12";
       t.trackNumber = u"3";
       t.writer = u"Writer";
       t.year = u"2008";
       t.artist = u"Caf\u00e9";
       t.name = u"Song";
       t.cover = u"C:\\Pictures\\front.jpg";
     },
     kProgram + kExampleTracks +
         " -itags name=\"Song\":artist=\"Caf\xe9\":created=\"2008\":writer=\"Writer\":"
         "tracknum=\"3\":track=\"12\":album=\"Album\":group=\"Caf\xc3\xa9\":tempo=\"120\":"
         "composer=\"Ren\xc3\xa9\":compilation=\"1\":genre=\"Chanson\":"
         "comment=\"Line one\r\nsays \\\"hi\\\"\":cover=\"C:\\Pictures\\front.jpg\"" +
         kOutput,
     Join(Join(kExampleArgs, {"-itags",
                              "name=Song:artist=Caf\xe9:created=2008:writer=Writer:tracknum=3:track=12:"
                              "album=Album:group=Caf\xc3\xa9:tempo=120:composer=Ren\xc3\xa9:compilation=1:"
                              "genre=Chanson:comment=Line one\r\nsays \"hi\":cover=C:\\Pictures\\front.jpg"}),
          kOutArg)},
    {"tags: no cover selected, compilation alone",
     [](CreationSnapshot& s) {
       // compilation alone is enough to write -itags, and an empty cover adds nothing.
       s.tags.enabled = true;
       s.tags.compilation = true;
       s.tags.cover = u"";
     },
     kProgram + kExampleTracks + R"( -itags compilation="1")" + kOutput,
     Join(Join(kExampleArgs, {"-itags", "compilation=1"}), kOutArg)},
    {"tags switched off write nothing",
     [](CreationSnapshot& s) {
       // With tags off, tags that are filled in are ignored.
       s.tags.enabled = false;
       s.tags.artist = u"The Band";
       s.tags.compilation = true;
     },
     kProgram + kExampleTracks + kOutput, Join(kExampleArgs, kOutArg)},
    {"tag support on with every tag empty writes nothing", [](CreationSnapshot& s) { s.tags.enabled = true; },
     kProgram + kExampleTracks + kOutput, Join(kExampleArgs, kOutArg)},
    {"overwrite",
     [](CreationSnapshot& s) {
       // -new comes after -splits and just before the output.
       s.overwrite = true;
       s.splitItem = kSplit700;
     },
     kProgram + kExampleTracks + " -splits 716800 -new" + kOutput,
     Join(Join(kExampleArgs, {"-splits", "716800", "-new"}), kOutArg)},
    {"output with blanks and Latin letters",
     [](CreationSnapshot& s) { s.output = u"D:\\My Films\\\u00e9t\u00e9 \u20ac.mp4"; },
     kProgram + kExampleTracks + " \"D:\\My Films\\\xe9t\xe9 \x80.mp4\"",
     Join(kExampleArgs, {"D:\\My Films\\\xe9t\xe9 \x80.mp4"})},
};

// Each case starts from a fresh Example, so no change carries over to the next case, and
// SCOPED_TRACE names the failing one.
TEST(MuxerCmd, CommandsAndTheArgumentsMP4BoxReads) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.what);
    CreationSnapshot s = Example();
    c.change(s);
    const std::string command = Build(s).MP4BoxCommand;
    EXPECT_EQ(command, c.command);
    EXPECT_THAT(SplitCommandLine(command), ElementsAreArray(c.args));
  }
}

// The log texts pass through the code page too. é stays one byte, while the character the page
// lacks becomes '?'. This becomes a '?' in the log, not a refusal.
TEST(MuxerCmd, LogTextsTakeWhatTheCodePageHolds) {
  CreationSnapshot s = Example();
  s.output = u"D:\\Out\u00e9\\film.mp4";
  s.texts.msg5 = u"Cr\u00e9ation \u4e2d";
  const MuxerCommand c = Build(s);
  EXPECT_EQ(c.startText,
            "Cr\xe9"
            "ation ? film.mp4...");
  EXPECT_EQ(c.folderLogLine, "Output folder : D:\\Out\xe9\\");
}

// Each piece must appear somewhere in the UTF-8 refusal, so the wording around the pieces may
// change.
struct RefusalCase {
  const char* what;
  std::function<void(CreationSnapshot&)> change;
  std::vector<std::string> messageHolds;  // UTF-8 pieces of the message
};

// Row 1 is Example's audio, whose refusals begin "Stream 2 (movie.mp4)".
void SetOnSecondRow(CreationSnapshot& s, StreamColumn column, std::u16string value) {
  s.rows[1][column] = std::move(value);
}

// The MP4Box path is refused when it is empty or names another program. A path the code page
// cannot hold gets its own message, which shows the path in UTF-8. An output equal to an input is
// found despite differences in letter case and in '/' against '\'. A ':' is refused wherever
// MP4Box would read a separator: in tags, track options and the index. Only one ':' is allowed in
// PAR, and only the drive colon in the cover path. Quotes and line breaks are refused in track
// names and delays.
const RefusalCase kRefusals[] = {
    {"empty MP4Box path",
     [](CreationSnapshot& s) { s.mp4BoxPath.clear(); },
     {"Wrong MP4Box path.\r\nChoose mp4box.exe on the settings page."}},
    {"MP4Box path naming another program",
     [](CreationSnapshot& s) { s.mp4BoxPath = u"C:\\Tools\\ffmpeg.exe"; },
     {"Wrong MP4Box path.\r\nChoose mp4box.exe on the settings page."}},
    {"MP4Box path outside the code page",
     [](CreationSnapshot& s) { s.mp4BoxPath = u"C:\\\u0418\\mp4box.exe"; },
     {"The MP4Box path", "code page", "C:\\\xd0\x98\\mp4box.exe"}},
    {"no row checked",
     [](CreationSnapshot& s) {
       // Rows that exist but are all unchecked count the same as no rows.
       for (auto& row : s.rows) row.checked = false;
     },
     {"No stream is checked"}},
    {"no rows at all", [](CreationSnapshot& s) { s.rows.clear(); }, {"No stream is checked"}},
    {"empty output", [](CreationSnapshot& s) { s.output.clear(); }, {"No output file"}},
    {"output that is an input, named in other letters and separators",
     [](CreationSnapshot& s) { s.output = u"c:/media/MOVIE.mp4"; },
     {"one of the input files", "c:/media/MOVIE.mp4"}},
    {"':' in a tag value, where MP4Box would start another tag",
     [](CreationSnapshot& s) {
       s.tags.enabled = true;
       s.tags.artist = u"AC:DC";
     },
     {"Tag \"Artist\"", "AC:DC"}},
    {"':' in the cover file beyond its drive",
     [](CreationSnapshot& s) {
       s.tags.enabled = true;
       s.tags.cover = u"C:\\a:b.jpg";
     },
     {"Tag \"Artwork\""}},
    {"double quote in a track name",
     [](CreationSnapshot& s) { SetOnSecondRow(s, StreamColumn::Name, u"say \"hi\""); },
     {"Stream 2 (movie.mp4), Track Name:", "say \"hi\""}},
    {"line break in a track name",
     [](CreationSnapshot& s) { SetOnSecondRow(s, StreamColumn::Name, u"one\ntwo"); },
     {"Stream 2 (movie.mp4), Track Name:"}},
    {"carriage return in a track name",
     [](CreationSnapshot& s) { SetOnSecondRow(s, StreamColumn::Name, u"one\rtwo"); },
     {"Stream 2 (movie.mp4), Track Name:"}},
    {"':' in a track name, which would start another option",
     [](CreationSnapshot& s) { SetOnSecondRow(s, StreamColumn::Name, u"x:lang=de"); },
     {"Stream 2 (movie.mp4), Track Name:", "x:lang=de"}},
    {"':' in a frame rate",
     [](CreationSnapshot& s) { SetOnSecondRow(s, StreamColumn::FrameRate, u"25:1"); },
     {"Stream 2 (movie.mp4), Frame-Rate:"}},
    {"a second ':' in an aspect ratio",
     [](CreationSnapshot& s) { SetOnSecondRow(s, StreamColumn::PAR, u"1:1:"); },
     {"Stream 2 (movie.mp4), Pixels Aspect Ratio:"}},
    {"double quote in a delay",
     [](CreationSnapshot& s) { SetOnSecondRow(s, StreamColumn::Delay, u"5\""); },
     {"Stream 2 (movie.mp4), Media Delay:"}},
    {"':' in an index",
     [](CreationSnapshot& s) { SetOnSecondRow(s, StreamColumn::Index, u"2:x"); },
     {"Stream 2 (movie.mp4), Track:"}},
    {"input file outside the code page",
     [](CreationSnapshot& s) { s.rows[0][StreamColumn::File] = u"\u0444\u0438\u043b\u044c\u043c.mp4"; },
     {"Stream 1 (", "the file", "code page"}},
    {"cover picture outside the code page",
     [](CreationSnapshot& s) {
       s.tags.enabled = true;
       s.tags.cover = u"C:\\\u5c01\u9762.jpg";
     },
     {"The cover picture", "code page"}},
    {"output outside the code page",
     [](CreationSnapshot& s) { s.output = u"D:\\Out\\\u03b1.mp4"; },
     {"The output file", "code page"}},
};

// Every refusal leaves command empty.
TEST(MuxerCmd, RefusalsNameTheCause) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.what);
    CreationSnapshot s = Example();
    c.change(s);
    const MuxerCmdResult result = MuxerCmd(s, Western, WesternDecode);
    EXPECT_FALSE(result.command);
    const std::string message = WideToUtf8(result.refusal);
    for (const auto& piece : c.messageHolds) EXPECT_THAT(message, HasSubstr(piece));
  }
}

// After the blanks around it are trimmed, the text must be digits only, worth 1 to 2097151. Signs,
// decimals, letters, full-width digits, zero and values too large for the range are all refused.
TEST(MuxerCmd, CustomSplitMustBeAWholeNumberOfMegabytesThatFits) {
  for (const std::u16string text : {u"", u"Custom...", u"3.5", u"-5", u"+5", u"0", u"00", u"2097152",
                                    u"99999999999999999999", u"12a", u"\uff11\uff12"}) {
    CreationSnapshot s = Example();
    s.splitItem = kSplitCustom;
    s.splitText = text;
    const MuxerCmdResult result = MuxerCmd(s, Western, WesternDecode);
    EXPECT_FALSE(result.command) << WideToUtf8(text);
    EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr("whole number of megabytes"));
  }
  CreationSnapshot s = Example();
  s.splitItem = kSplitCustom;
  // Blanks around the text and leading zeros are accepted: 42 × 1024 = 43008.
  s.splitText = u" 0042 ";
  EXPECT_THAT(Build(s).MP4BoxCommand, HasSubstr(" -splits 43008 "));
}

TEST(MuxerCmd, NumbersReachMP4BoxWithAPointWhateverTheSeparator) {
  struct Case {
    char16_t separator;
    std::u16string frameRate, delay, interleave;
    std::string tracks;  // what follows the program
  };
  // With separator ',' the comma becomes a point, and a point is also taken as it stands (25.5).
  // With separator '.' the values pass as typed. A separator at either end (.5, 1.) and the sign
  // of -0 are kept, and an empty interleave writes no -inter.
  const Case cases[] = {
      {u',', u"23,976", u"-1,5", u"0,5", R"( -inter "0.5" -add "C:\Media\movie.mp4#1:fps=23.976:delay=-1.5")"},
      {u',', u"25.5", u"200", u"500", R"( -inter "500" -add "C:\Media\movie.mp4#1:fps=25.5:delay=200")"},
      {u'.', u"29.97", u"-0", u"", R"( -add "C:\Media\movie.mp4#1:fps=29.97:delay=-0")"},
      {u',', u"25", u".5", u"1.", R"( -inter "1." -add "C:\Media\movie.mp4#1:fps=25:delay=.5")"},
  };
  for (const Case& c : cases) {
    CreationSnapshot s = Example();
    s.decimalSeparator = c.separator;
    StreamRow video = Row(u"1", u"video");
    video[StreamColumn::FrameRate] = c.frameRate;
    video[StreamColumn::Delay] = c.delay;
    video[StreamColumn::Interleave] = c.interleave;
    s.rows = {video};
    EXPECT_EQ(Build(s).MP4BoxCommand, kProgram + c.tracks + kOutput) << WideToUtf8(c.frameRate);
  }

  // These are refused: a zero or negative frame rate, two separators or mixed ones, units, a
  // doubled or trailing sign, a lone sign, a negative interleave, a lone separator and an
  // exponent. A negative delay, by contrast, is accepted above.
  const std::pair<StreamColumn, std::u16string> refused[] = {
      {StreamColumn::FrameRate, u"0"},      {StreamColumn::FrameRate, u"0,000"}, {StreamColumn::FrameRate, u"-25"},
      {StreamColumn::FrameRate, u"23,9,7"}, {StreamColumn::FrameRate, u"2.3,9"}, {StreamColumn::FrameRate, u"25 fps"},
      {StreamColumn::Delay, u"--5"},        {StreamColumn::Delay, u"5-"},        {StreamColumn::Delay, u"-"},
      {StreamColumn::Interleave, u"-1"},    {StreamColumn::Interleave, u","},    {StreamColumn::Interleave, u"1e3"},
  };
  for (const auto& [column, value] : refused) {
    CreationSnapshot s = Example();
    s.decimalSeparator = u',';
    s.rows[1][column] = value;
    const MuxerCmdResult result = MuxerCmd(s, Western, WesternDecode);
    EXPECT_FALSE(result.command) << WideToUtf8(value);
    EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr("Stream 2 (movie.mp4), ")) << WideToUtf8(value);
    EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr("is not a number")) << WideToUtf8(value);
  }
}

// A double-byte code page reads a UTF-8 byte in 0x81-0x9F or 0xE0-0xFC as the first of two: a tag
// value ending in one would take the closing quote with it, and MP4Box would read the output path
// as part of the tags.
TEST(MuxerCmd, UTF8TagValuesPassTheCodePageIntactOrAreRefusedByName) {
  CreationSnapshot s = Example();
  s.tags.enabled = true;
  s.tags.genre = u"\u30DD\u30C3\u30D7";  // its last UTF-8 byte, 0x97, is a lead byte there
  // The refusal names the tag and shows its value in UTF-8.
  MuxerCmdResult result = MuxerCmd(s, DoubleByte, DoubleByteDecode);
  EXPECT_FALSE(result.command);
  EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr("Tag \"Genre\""));
  EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr("\xE3\x83\x9D\xE3\x83\x83\xE3\x83\x97"));

  // UTF-8 bytes that are whole characters there arrive as they are, and so does every other
  // argument, one whose last character ends in the byte of the backslash included.
  s.tags.genre = u"Caf\u00e9";                // C3 A9: two half-width letters
  s.tags.comment = u"\u00e9\\";               // ... and a backslash before the closing quote
  s.rows[0][StreamColumn::Name] = u"\u5CCC";  // 95 5C, in front of the track's next option
  s.output = u"D:\\Out\\\u5CCC.mp4";          // ... and in front of the closing quote
  result = MuxerCmd(s, DoubleByte, DoubleByteDecode);
  ASSERT_TRUE(result.command) << WideToUtf8(result.refusal);
  // The splitter is given the lead-byte test, so it reads 95 5C as one character and not as a
  // backslash.
  EXPECT_THAT(SplitCommandLine(result.command->MP4BoxCommand, DoubleByteLead),
              ElementsAre(R"(C:\Tools\MP4Box.exe)", "-add", "C:\\Media\\movie.mp4#1:name=\x95\x5C:fps=25", "-add",
                          R"(C:\Media\movie.mp4#2:lang=en:delay=200)", "-itags", "genre=Caf\xC3\xA9:comment=\xC3\xA9\\",
                          "D:\\Out\\\x95\x5C.mp4"));
}

TEST(MuxerCmd, OutputIsMadeWholeBeforeTheRunOrRefused) {
  // A relative output is made whole against C:\Media\, the rows' folder, so "-new.mp4" is no
  // longer read as a switch. Forward slashes and server paths are kept as typed. startText takes
  // the name after the last separator.
  const std::pair<std::u16string, std::u16string> whole[] = {
      {u"-new.mp4", u"C:\\Media\\-new.mp4"},  // an option no more
      {u"sub\\out.mp4", u"C:\\Media\\sub\\out.mp4"},
      {u"d:/Out/film.mp4", u"d:/Out/film.mp4"},
      {u"\\\\server\\share\\film.mp4", u"\\\\server\\share\\film.mp4"},
  };
  for (const auto& [typed, made] : whole) {
    CreationSnapshot s = Example();
    s.output = typed;
    const MuxerCommand c = Build(s);
    EXPECT_EQ(c.output, made);
    EXPECT_EQ(SplitCommandLine(c.MP4BoxCommand).back(), WideToUtf8(made));
    EXPECT_EQ(c.startText, "Creating " + WideToUtf8(made.substr(made.find_last_of(u"\\/") + 1)) + "...");
  }
  // A path rooted on the current drive, or one relative to a drive, is refused.
  for (const std::u16string typed : {u"\\film.mp4", u"C:film.mp4", u"/film.mp4"}) {
    CreationSnapshot s = Example();
    s.output = typed;
    const MuxerCmdResult result = MuxerCmd(s, Western, WesternDecode);
    EXPECT_FALSE(result.command) << WideToUtf8(typed);
    EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr("not a whole path")) << WideToUtf8(typed);
  }
  // Made whole, the name of an input is still an input.
  for (const std::u16string typed : {u"MOVIE.mp4", u".\\movie.mp4", u"..\\media\\movie.mp4", u"movie.mp4."}) {
    CreationSnapshot s = Example();
    s.output = typed;
    EXPECT_THAT(WideToUtf8(MuxerCmd(s, Western, WesternDecode).refusal), HasSubstr("one of the input files"))
        << WideToUtf8(typed);
  }
}

TEST(MuxerCmd, EveryArgumentFitsMP4BoxsBufferAndALongTrackNameIsCut) {
  // A title read from a file may be of any length: it is cut, in whole characters, to fit.
  const auto trackArgument = [](const AnsiEncoder& toAnsi, const AnsiDecoder& fromAnsi, std::u16string name) {
    CreationSnapshot s = Example();
    s.rows[1][StreamColumn::Name] = std::move(name);
    const MuxerCmdResult result = MuxerCmd(s, toAnsi, fromAnsi);
    EXPECT_TRUE(result.command) << WideToUtf8(result.refusal);
    return result.command ? SplitCommandLine(result.command->MP4BoxCommand, DoubleByteLead)[4] : std::string();
  };
  const std::string head = R"(C:\Media\movie.mp4#2:name=)", tail = ":lang=en:delay=200";
  // 1200 one-byte letters are too many. The name is cut so that head, name and tail fill
  // kMaxMp4BoxArgumentBytes exactly, and the options after the name stay whole.
  const std::string latin = trackArgument(Western, WesternDecode, std::u16string(1200, u'x'));
  EXPECT_EQ(latin, head + std::string(kMaxMp4BoxArgumentBytes - head.size() - tail.size(), 'x') + tail);
  // 600 two-byte characters make 1200 bytes. Cutting in whole characters may leave one byte
  // unused, hence the range.
  const std::string wide = trackArgument(DoubleByte, DoubleByteDecode, std::u16string(600, u'\u4E00'));
  EXPECT_LE(wide.size(), kMaxMp4BoxArgumentBytes);
  EXPECT_GE(wide.size(), kMaxMp4BoxArgumentBytes - 1);
  EXPECT_TRUE(DoubleByteDecode(wide).has_value());  // no character cut in two
  EXPECT_TRUE(wide.ends_with(tail));
  // 900 letters fit uncut, so the limit is at least head + 900 + tail.
  EXPECT_EQ(trackArgument(Western, WesternDecode, std::u16string(900, u'x')).size(), head.size() + 900 + tail.size());

  // Values the user typed are not cut: too long, they are refused by name.
  const std::pair<std::function<void(CreationSnapshot&)>, std::string> refused[] = {
      {[](CreationSnapshot& s) { s.rows[1][StreamColumn::Copyright] = std::u16string(1000, u'c'); },
       "Stream 2 (movie.mp4), Copyright would make an argument of 1000 bytes"},
      {[](CreationSnapshot& s) {
         s.tags.enabled = true;
         s.tags.artist = u"Artist";
         s.tags.comment = std::u16string(990, u'c');
       },
       "Shorten the longest, \"Comments\""},
      {[](CreationSnapshot& s) { s.output = u"D:\\" + std::u16string(1000, u'o') + u".mp4"; },
       "The output file would make an argument of 1007 bytes"},
  };
  for (const auto& [change, message] : refused) {
    CreationSnapshot s = Example();
    change(s);
    const MuxerCmdResult result = MuxerCmd(s, Western, WesternDecode);
    EXPECT_FALSE(result.command) << message;
    EXPECT_THAT(WideToUtf8(result.refusal), HasSubstr(message));
  }
}

// Each text must come back from the splitter unchanged as the only argument after the program. The
// texts cover an empty one, blanks, a tab, quotes, and runs of backslashes in front of a quote or
// at the end.
TEST(QuoteArgument, EveryTextComesBackWhole) {
  const std::u16string texts[] = {
      u"",     u"plain",    u"two words", u"C:\\Folder\\", u"\\\\server\\share", u"a\"b", u"\"",
      u"\\\"", u"ends\\\\", u"tab\there", u"\\\\\\\"x",    u"quote at end\"",    u"\"\"", u"x:y=\"z\"\\",
  };
  for (const std::u16string& text : texts) {
    const std::string line = "prog.exe " + WideToUtf8(QuoteArgument(text));
    const auto args = SplitCommandLine(line);
    ASSERT_EQ(args.size(), 2u) << line;
    EXPECT_EQ(args[1], WideToUtf8(text)) << line;
  }
  // Backslashes not in front of a quote stay single, so paths keep their look.
  EXPECT_EQ(QuoteArgument(u"C:\\a\\b c\\d.mp4"), u"\"C:\\a\\b c\\d.mp4\"");
}

// The question must hold the whole path, folder included, as well as the words "already exists".
TEST(OutputExistsQuestion, NamesTheFile) {
  EXPECT_THAT(WideToUtf8(OutputExistsQuestion(u"D:\\Out\\movie.mp4")), HasSubstr("already exists"));
  EXPECT_THAT(WideToUtf8(OutputExistsQuestion(u"D:\\Out\\movie.mp4")), HasSubstr("D:\\Out\\movie.mp4"));
}

}  // namespace
}  // namespace tovex
