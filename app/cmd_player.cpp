// The presentation (full screen or --window), --still and --program-source.
#include <cstdio>
#include <memory>

#include "app/commands.h"
#include "app/help_text.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/png_writer.h"
#include "platform/program_name.h"
#include "platform/signal_cleanup.h"
#include "player/live/live_session.h"
#include "player/player.h"
#include "player/programs.h"
#include "player/project_tables.h"
#include "player/show_constants.h"
#include "synth/score/song_loader.h"

namespace app {

namespace {

// --window --live [DIR]: the source tree checked and watched, the frame
// loop's hook set. Prints one line and returns false when DIR cannot be used.
bool startLiveFlag(const Args& args, player::StartOptions* options) {
  // A live session refuses any other display mode. The mode must already be set in options, so
  // runPresentation parses --window before it calls this.
  if (options->display.mode != platform::DisplayMode::Window) {
    usageError("--live", "needs --window");
    return false;
  }
  live::LiveOptions live;
  live.root = args.get("--live");
  // --live without a DIR falls back to the checkout path fixed at build time. That tree may since
  // have been moved or deleted, so it is tested here for a message of its own; a DIR the user
  // names goes to startLive untested.
  if (live.root.empty()) {
    live.root = DEMO_CHECKOUT_DIR;
    if (platform::pathKind(live.root) != platform::PathKind::Folder) {
      usageError("--live", "the checkout it was built from (" + live.root + ") is not there; name a source tree");
      return false;
    }
  }
  while (live.root.size() > 1 && live.root.back() == '/') live.root.pop_back();
  // The path is what gets opened, the name a form of it relative to the tree. With root
  // "/src/demo" they are "/src/demo/data/song/builtin.song" and "data/song/builtin.song". With
  // --song both are the text as given. Trailing slashes were stripped above so that the join gives
  // no double slash.
  live.songPath = args.has("--song") ? args.get("--song") : live.root + "/data/song/builtin.song";
  live.songName = args.has("--song") ? args.get("--song") : "data/song/builtin.song";
  live.maxScoreBytes = kMaxScoreBytes;
  std::string error;
  if (!live::startLive(live, &error)) {
    usageError("--live", error);
    return false;
  }
  // Hooked up after startLive has succeeded, so a refused tree leaves the options without a frame
  // hook.
  options->betweenFrames = live::applyLiveEdits;
  return true;
}

}  // namespace

int runPresentation(const Args& args) {
  player::StartOptions options;
  if (args.has("--window")) {
    options.display.mode = platform::DisplayMode::Window;
    if (!parseSize(args, "--window", player::kDefaultWidth, player::kDefaultHeight, &options.display.width,
                   &options.display.height))
      return kUsageError;
  }
  if (!parseBeat(args, "--start", &options.startBeat)) return kUsageError;
  options.audio.mute = args.has("--mute");
  options.renderScale = 0.0f;  // automatic unless fixed
  if (args.has("--render-scale") && !parseRenderScale(args, "--render-scale", &options.renderScale)) return kUsageError;
  // A bad score stops here, before any window opens.
  if (!loadSongFlag(args, &options.song)) return kUsageError;
  if (args.has("--live") && !startLiveFlag(args, &options)) return kUsageError;
  // The display is tested after the flags and the score, so mistakes in those are reported even on
  // a machine without a display. This is no usage error, hence the plain 1 and the list of
  // commands that work headless.
  if (const std::string problem = platform::displayProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s: %s; headless use: %s %s\n", platform::programName(), problem.c_str(),
                 platform::programName(), commandUsages().c_str());
    return 1;
  }
  player::playerMain(options);
}

// Compiles into a fresh block and hands it over after success, so *song keeps its old value both
// without the flag and on a bad score.
bool loadSongFlag(const Args& args, std::shared_ptr<synth::SongBlock>* song) {
  if (!args.has("--song")) return true;
  auto block = std::make_shared<synth::SongBlock>();
  if (!loadSongFile(args.get("--song"), block.get())) return false;
  *song = block;
  return true;
}

// Shared by the presentation and --wav. Reading, size and compiling are checked in that order, and
// each refusal has printed its message by the time false is returned, so callers just pass on
// kUsageError.
bool loadSongFile(const std::string& path, synth::SongBlock* song) {
  // A pipe is waited for as long as its writer takes; Ctrl-C ends the wait.
  platform::InputFile file = platform::readInputFile(
      path, kMaxScoreBytes + 1, {true, std::string(platform::programName()) + ": --song: waiting for data on " + path});
  // The message below puts the reason straight after the quoted path, so this state needs a verb
  // in front; the reasons of the other states are used as they come.
  if (file.state == platform::InputState::kCannotOpen) file.reason = "cannot be read: " + file.reason;
  if (file.state != platform::InputState::kRead) {
    usageError("--song", "'" + path + "' " + file.reason);
    return false;
  }
  // The read was allowed one byte more than the limit so that an oversized file can be told from
  // one that just fits: 67108864 bytes pass, 67108865 are refused. The shift by 20 turns the limit
  // back into 64 for the message.
  if (file.bytes.size() > kMaxScoreBytes) {
    usageError("--song", "'" + path + "' is larger than " + std::to_string(kMaxScoreBytes >> 20) + " MB");
    return false;
  }
  std::string errors;
  if (synth::compileSongSource(path, std::string(file.bytes.begin(), file.bytes.end()), song, &errors)) return true;
  // Every line of the compiler's list names the flag as any message does.
  for (size_t at = 0; at < errors.size();) {
    // For "a\nb\n" this prints a, then b, and stops with at equal to the size, so a final newline
    // adds no blank message. Without a final newline find returns npos, and substr takes the rest.
    const size_t end = errors.find('\n', at);
    std::fprintf(stderr, "%s: --song: %s\n", platform::programName(), errors.substr(at, end - at).c_str());
    at = end == std::string::npos ? errors.size() : end + 1;
  }
  return false;
}

// Flags and output file are settled before the slow rendering, and up to there a fault returns
// kUsageError. Later faults go through failCommand, which ends the process with kRunFailure.
int runStill(const Args& args) {
  float beat = 0.0f;
  int width = 0, height = 0;
  if (!parseBeat(args, "--still", &beat)) return kUsageError;
  if (!checkOutputPath(args, "--out", ".png")) return kUsageError;
  if (!parseSize(args, "--size", player::kDefaultWidth, player::kDefaultHeight, &width, &height)) return kUsageError;
  platform::OutputFile out;
  if (!createOutput(args, "--out", &out)) return kUsageError;
  platform::testSignalPoint("start");
  std::vector<uint8_t> rgb;
  std::string error;
  // The || skips the PNG when rendering failed, leaving that error text intact. The comma operator
  // runs the signal point between rendering and writing without affecting the condition.
  if (!player::renderStill(beat, width, height, &rgb, &error) ||
      (platform::testSignalPoint("work"), !platform::writePng(&out, width, height, 3, rgb, &error))) {
    failCommand("--still", error);
  }
  platform::exitProcess(0);
}

int runProgramSource(const Args& args) {
  int program = 0;
  if (!parseInt(args, "--program-source", &program)) return kUsageError;
  // printOut merely records a failed write. The flush in stdoutWritten brings out losses still
  // hidden in the buffer, so the exit code has to come from there.
  printOut(player::programSource(program));
  return stdoutWritten("--program-source") ? 0 : kRunFailure;
}

}  // namespace app
