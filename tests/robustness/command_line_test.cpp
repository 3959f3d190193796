// The one table of bad command lines: unknown flags, bad and empty values,
// numbers at the edge of single precision, flags with the wrong command,
// output paths that cannot be written (no folder, a file as folder, a name
// longer than the folder allows, only an extension), a folder as a score.
// Each is refused before any work with one line naming the flag and what is
// wrong (exit 2), and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

// Works in two steps: the table of rows is turned into shell commands and run as one batch, then
// each result is held against its own row. The folder checks come last because a single scratch
// folder is shared by the rows, so they prove that the batch as a whole left nothing behind.
TEST(CommandLine, BadInvocationsExitTwoWithOneLineAndWriteNothing) {
  // Has to stay empty for the whole test, since the closing check lists it. Nothing may be
  // prepared in here; files a row needs go into the second folder.
  const std::string dir = scratchFolder("command_line");
  const std::string planted = scratchFolder("command_line_planted");
  // Two --sheets rows use this file: one names it as the folder itself, the other as the parent of
  // a new folder, which the system answers with "Not a directory".
  writeText(planted + "a_file", "not a folder");
  // These are names a correct command would accept, so a row fails for its own flag and not for
  // its path. Plain capture takes .mp4 and --lossless takes .mkv; two rows swap them on purpose to
  // get the extension message.
  const std::string png = dir + "x.png", wav = dir + "x.wav", video = dir + "v.mp4", master = dir + "v.mkv";
  // The rows add .wav, .png or .mp4, four bytes each, so 252 + 4 gives the 256 quoted in their
  // messages. An extension of another length would need another count there.
  const std::string tooLong = std::string(252, 'w');  // with the extension, one byte past 255
  const struct {
    // Shell text, not a ready argument list: '' reaches the program as an empty value and ' 10'
    // keeps its leading space. A new row with spaces or special characters needs the same quoting.
    std::string arguments;
    std::string line;  // part of the one line printed
  } cases[] = {
      {"--bogus", "demo: unknown argument '--bogus'"},
      {"--still", "demo: --still: needs a value"},
      {"--still 5 --still 6 --out " + png, "demo: --still: given twice"},
      // Beats and numbers.
      {"--still -1 --out " + png, "demo: --still: '-1' is out of range (expected BEAT"},
      {"--still abc --out " + png, "demo: --still: 'abc' is not a number"},
      {"--still nan --out " + png, "demo: --still: 'nan' is not a number"},
      {"--still 0x10 --out " + png, "demo: --still: '0x10' is not a number"},
      {"--still ' 10' --out " + png, "demo: --still: ' 10' is not a number"},
      {"--still 440 --out " + png, "demo: --still: '440' is out of range"},
      {"--still 439.999999 --out " + png, "'439.999999' is out of range (it is 440 in single precision)"},
      {"--still 1e-50 --out " + png, "'1e-50' is out of range (too small for a single-precision number)"},
      {"--start 1e999 --window 64x64", "'1e999' is out of range (too large for a single-precision number)"},
      {"--program-source 47", "demo: --program-source: '47' is out of range (expected N, an integer 0..46)"},
      {"--program-source x", "demo: --program-source: 'x' is not an integer"},
      {"--program-source ' 5'", "demo: --program-source: ' 5' is not an integer"},
      {"--plot-keys 24 --out " + png, "demo: --plot-keys: '24' is out of range (expected SECTION, an integer 0..23)"},
      {"--plot-keys -1 --out " + png, "demo: --plot-keys: '-1' is out of range"},
      {"--plot-keys two --out " + png, "demo: --plot-keys: 'two' is not an integer"},
      {"--contact 1,x --out " + png, "demo: --contact: 'x' is not a number (expected BEAT,BEAT,..."},
      // A contact sheet's beats are read as --still's are.
      {"--contact 1,500 --out " + png, "demo: --contact: '500' is out of range"},
      {"--contact '1, 5' --out " + png, "demo: --contact: ' 5' is not a number"},
      {"--contact 1,1e-50 --out " + png, "'1e-50' is out of range (too small for a single-precision number)"},
      // Sizes.
      {"--still 10 --out " + png + " --size 63x100", "demo: --size: '63x100' is out of range (expected WxH"},
      {"--still 10 --out " + png + " --size 9000x100", "demo: --size: '9000x100' is out of range"},
      {"--still 10 --out " + png + " --size 100", "demo: --size: '100' is not a size"},
      {"--still 10 --out " + png + " --size 100x-5", "demo: --size: '100x-5' is not a size"},
      {"--still 10 --out " + png + " --size 640xx360", "demo: --size: '640xx360' is not a size"},
      {"--contact 1 --out " + png + " --size 10x10", "demo: --size: '10x10' is out of range"},
      {"--window 10x10", "demo: --window: '10x10' is out of range"},
      {"--live", "demo: --live: needs --window"},
      {"--window 64x64 --live /nonexistent-folder", "demo: --live: '/nonexistent-folder' is not a source tree"},
      // Empty values.
      {"--still 10 --out " + png + " --size ''", "demo: --size: the value is empty (expected WxH"},
      {"--contact 10,20 --out " + png + " --size ''", "demo: --size: the value is empty"},
      {"--wav " + wav + " --song ''", "demo: --song: the value is empty (expected FILE"},
      {"--window '' --mute", "demo: --window: the value is empty"},
      {"--wav " + wav + " --bank ''", "demo: --bank: the value is empty"},
      {"--wav ''", "demo: --wav: the value is empty"},
      {"--still '' --out " + png, "demo: --still: the value is empty"},
      // Flags with the wrong command, or none.
      {"--still 10 --out " + png + " --window", "demo: --window: cannot be used with --still"},
      {"--contact 1 --out " + png + " --start 3", "demo: --start: cannot be used with --contact"},
      {"--plot-keys 3 --out " + png + " --size 64x64", "demo: --size: cannot be used with --plot-keys"},
      {"--capture " + video + " --out " + png, "demo: --out: cannot be used with --capture"},
      {"--capture " + master + " --lossless --crf 10", "demo: --crf: cannot be used with --lossless"},
      {"--fps 30", "demo: --fps: cannot be used without a command flag"},
      {"--lossless --window", "demo: --lossless: cannot be used without a command flag"},
      {"--render-scale 0.05", "demo: --render-scale: '0.05' is out of range (expected S, a number 0.1..1, or auto"},
      {"--window --render-scale 1.5", "demo: --render-scale: '1.5' is out of range"},
      {"--render-scale half", "demo: --render-scale: 'half' is not a number"},
      {"--still 10 --out " + png + " --render-scale 0.5", "demo: --render-scale: cannot be used with --still"},
      // Capture settings.
      {"--capture " + video + " --lossless", "demo: --capture: '" + video + "' does not end in .mkv"},
      {"--capture " + master, "demo: --capture: '" + master + "' does not end in .mp4"},
      {"--capture " + video + " --fps 0", "demo: --fps: '0' is out of range (expected N, an integer 1..240)"},
      {"--capture " + video + " --fps 30.5", "demo: --fps: '30.5' is not an integer"},
      {"--capture " + video + " --crf 52", "demo: --crf: '52' is out of range"},
      {"--capture " + video + " --size 321x180", "demo: --size: '321x180' must have even sides for H.264"},
      {"--capture " + video + " --from 8 --to 4", "demo: --to: '4' is not after --from"},
      {"--capture " + video + " --from 440", "demo: --from: '440' is out of range"},
      {"--capture " + video + " --from 439.99999", "--from: '439.99999' is out of range (it is 440 in single"},
      {"--capture " + video + " --to 440.5", "demo: --to: '440.5' is out of range (expected BEAT, a number with 0 < "},
      // Output paths.
      {"--still 10", "demo: --out: an output file is required"},
      {"--contact 1,2", "demo: --out: an output file is required"},
      {"--plot-keys 3", "demo: --out: an output file is required"},
      {"--still 10 --out /nonexistent-folder/x.png", "demo: --out: folder '/nonexistent-folder' does not exist"},
      {"--plot-keys 3 --out /nonexistent-folder/x.png", "demo: --out: folder '/nonexistent-folder' does not exist"},
      {"--capture /nonexistent-folder/x.mp4", "demo: --capture: folder '/nonexistent-folder' does not exist"},
      {"--still 10 --out " + dir + "x.txt", "demo: --out: '" + dir + "x.txt' does not end in .png"},
      {"--contact 1 --out " + png + ".jpg", "does not end in .png"},
      {"--still 10 --out " + dir + ".png", "demo: --out: '" + dir + ".png' has no name before .png"},
      {"--still 10 --out /etc/passwd/x.png", "demo: --out: '/etc/passwd' is a file, not a folder"},
      {"--wav " + dir + tooLong + ".wav", "' has a name of 256 bytes; the folder allows at most 255 (expected"},
      {"--still 1 --out " + dir + tooLong + ".png", "' has a name of 256 bytes; the folder allows at most 255"},
      {"--capture " + dir + tooLong + ".mp4", "' has a name of 256 bytes; the folder allows at most 255"},
      {"--sheets " + dir + std::string(4100, 's'), "' is longer than 4095 bytes"},
      {"--sheets", "demo: --sheets: needs a value"},
      {"--sheets /nonexistent-folder/sheets",
       "demo: --sheets: folder '/nonexistent-folder/sheets' cannot be created: "},
      {"--sheets " + planted + "a_file", "demo: --sheets: '" + planted + "a_file' is not a folder"},
      {"--sheets " + planted + "a_file/sheets", "cannot be created: Not a directory"},
      // Inputs.
      {"--wav " + wav + " --song " + dir, "demo: --song: '" + dir + "' is a folder (expected FILE"},
  };
  std::vector<std::string> commands;
  // Built in table order, because the results are later matched to the rows by index alone.
  for (const auto& c : cases) commands.push_back(testcmd::demoCommand(c.arguments));
  // Many rows name the same x.png or v.mp4. They can share a batch only because a refused command
  // never touches its output; a row that succeeded would write into the folder the others use.
  const std::vector<testcmd::Result> results = testcmd::runAll(commands, 4, 30);
  for (size_t i = 0; i < results.size(); ++i) {
    const testcmd::Result& r = results[i];
    // Cuts what a failure prints, as one row carries a name of 4100 characters. substr returns a
    // temporary, which the const reference keeps alive to the end of the loop body.
    const std::string& arguments = cases[i].arguments.substr(0, 200);
    EXPECT_EQ(r.exitCode, 2) << arguments << "\n" << r.output;
    // A search anywhere in the output, so a row may give only the telling part of a message, as
    // the rows with 256-byte names do to leave out the long path.
    EXPECT_NE(r.output.find(cases[i].line), std::string::npos) << arguments << "\nprinted: " << r.output;
    // Counts line ends, so both a second line, such as a usage text, and a message without its
    // final newline fail.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  // An empty string means no entries at all. A failure here does not tell which row wrote the
  // file, only that one of them did.
  EXPECT_EQ(listFolder(dir), "");
  // One --sheets row asks for a folder inside this one, so a program that created missing parents
  // would be caught here.
  EXPECT_FALSE(exists("/nonexistent-folder"));
}

// A score's errors name the flag and the file, escape what they echo and
// stop after 20 with the count of the rest.
TEST(CommandLine, ScoreErrorsCarryTheProgramsPrefix) {
  const std::string dir = scratchFolder("score_errors");
  std::string score = "song bpm=105 frames=1000 tick=64\ninstrument 0 a\n";
  // The length is given because the text holds a zero byte after 36; without it the string would
  // end there and lose the rest of the line. The 18 counts that byte and the newline, so it must
  // change with the text.
  score += std::string("note 0 36\0 100 24\n", 18);
  // Each of these lines is one more error: 30 here and the note line make 31.
  for (int i = 0; i < 30; ++i) score += "bend 0\n";
  writeText(dir + "bad.song", score);
  const testcmd::Result r = runDemo("--wav " + dir + "x.wav --song " + dir + "bad.song");
  EXPECT_EQ(r.exitCode, 2) << r.output;
  // Position 0, not just found: the note error must open the output. The zero byte has to appear
  // as the four visible characters \x00.
  EXPECT_EQ(r.output.find("demo: --song: " + dir + "bad.song:3: note must be an integer, not '36\\x00'\n"), 0u)
      << r.output;
  // 20 listed errors and the closing count make 21 lines.
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 21) << r.output;
  // 31 errors less the 20 listed leaves 11. The newline at the front of the searched text makes
  // sure the message starts a line of its own.
  EXPECT_NE(r.output.find("\ndemo: --song: " + dir + "bad.song: 11 more errors not listed\n"), std::string::npos)
      << r.output;
  // Only the score written above remains, so x.wav was not even created empty.
  EXPECT_EQ(listFolder(dir), "bad.song\n");
}

}  // namespace
}  // namespace robustness
