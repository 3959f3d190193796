// --capture FILE: renders frame after frame headless through the same start-up
// and frame path as --still, reads each back as RGBA8 and hands it to the
// encoder thread with the song's audio up to that frame's end. With --part
// I/N only that part's pictures, without the song, into a part file that
// --join takes. Checks every flag before any work; Ctrl-C, an encoder failure
// or a full disk leave no file under the final name.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/capture_encoder.h"
#include "app/capture_part.h"
#include "app/capture_span.h"
#include "app/commands.h"
#include "app/progress_line.h"
#include "platform/file_system.h"
#include "platform/gl_api.h"
#include "platform/pixel_readback.h"
#include "platform/program_name.h"
#include "platform/signal_cleanup.h"
#include "platform/video_file.h"
#include "player/audio_clock.h"
#include "player/player.h"
#include "player/product_name.h"
#include "player/project_tables.h"
#include "player/show_constants.h"
#include "player/song_feed.h"

namespace app {
namespace {

// The signal that stopped the capture (SIGINT or SIGTERM), 0 while none has.
std::atomic<int> interruptedBy{0};

void onInterrupt(int signal) { interruptedBy.store(signal); }

struct CaptureRequest {
  platform::VideoFileSettings file;
  float fromBeat = 0.0f;  // both from the flags, or their bounds' fallbacks
  float toBeat = 0.0f;
  std::shared_ptr<synth::SongBlock> song;
  CaptureSpan span;
  PartRange pictures;  // the pictures this file holds: all of the span's, or a part's
  int partIndex = 0;   // 1..partCount with --part, else 0
  int partCount = 0;
};

// The span's pictures, counted with the song's tempo before the synthesizer starts.
void planPictures(CaptureRequest* request) {
  const synth::SongBlock song = request->song ? *request->song : synth::builtinSong();
  request->span = makeCaptureSpan(request->fromBeat, request->toBeat, request->file.fps, song.header().bpm);
  request->pictures = {0, request->span.pictureCount};
  if (request->partIndex == 0) return;
  request->pictures = partRange(request->span.pictureCount, request->partIndex, request->partCount);
  PartInfo part;
  part.version = player::kProductVersion;
  part.fromBeat = request->fromBeat;
  part.toBeat = request->toBeat;
  part.fps = request->file.fps;
  part.width = request->file.width;
  part.height = request->file.height;
  part.lossless = request->file.lossless;
  part.crf = request->file.crf;
  part.song = songFingerprint(song.bytes);
  part.spanPictures = request->span.pictureCount;
  part.first = request->pictures.first;
  part.count = request->pictures.count;
  part.index = request->partIndex;
  part.parts = request->partCount;
  request->file.tags = partTags(part);
  request->file.audio = false;  // --join adds the song once for the whole span
}

// Every check that can fail on the command line, before the synthesizer starts.
bool parseCapture(const Args& args, CaptureRequest* request) {
  platform::VideoFileSettings& file = request->file;
  file.lossless = args.has("--lossless");
  if (file.lossless && args.has("--crf")) {
    usageError("--crf", "cannot be used with --lossless");
    return false;
  }
  if (!checkOutputPath(args, "--capture", file.lossless ? ".mkv" : ".mp4")) return false;
  file.path = args.get("--capture");
  if (!parseSize(args, "--size", player::kDefaultWidth, player::kDefaultHeight, &file.width, &file.height))
    return false;
  if (!file.lossless && (file.width % 2 || file.height % 2)) {
    usageError("--size", "'" + args.get("--size") + "' must have even sides for H.264 (or use --lossless)");
    return false;
  }
  if (!parseInt(args, "--fps", &file.fps) || !parseInt(args, "--crf", &file.crf)) return false;
  if (!parseBeat(args, "--from", &request->fromBeat) || !parseBeat(args, "--to", &request->toBeat, true)) return false;
  if (!(request->toBeat > request->fromBeat)) {
    usageError("--to",
               "'" + (args.has("--to") ? args.get("--to") : beatText(request->toBeat)) + "' is not after --from");
    return false;
  }
  if (args.has("--part") && !parsePartText(args.get("--part"), &request->partIndex, &request->partCount)) {
    usageError("--part", "'" + args.get("--part") + "' is not a part");
    return false;
  }
  if (!loadSongFlag(args, &request->song)) return false;
  planPictures(request);
  if (request->partCount > request->span.pictureCount) {
    usageError("--part", "the span has " + std::to_string(request->span.pictureCount) + " frames, fewer than " +
                             std::to_string(request->partCount) + " parts");
    return false;
  }
  return true;
}

// Test hook: DEMO_TEST_FLASH_FRAME=F draws the picture that holds song frame F
// white and every other picture black instead of the show, so a test can find
// in the file which picture goes with which sound. Kept because the show's own
// pictures have no event a decoder can time to one picture.
std::optional<int64_t> testFlashPicture(const CaptureSpan& span, int64_t firstPicture) {
  const char* text = std::getenv("DEMO_TEST_FLASH_FRAME");
  if (!text || !*text) return std::nullopt;
  const int64_t frame = std::atoll(text) - span.firstSample;
  return frame < 0 ? -1 : frame * span.fps / kAudioRate - firstPicture;
}

void drawTestFlash(const player::PlayerState& state, bool white) {
  using namespace platform;
  gl.BindFramebuffer(GL_FRAMEBUFFER, state.framebuffers[0]);
  gl.Viewport(0, 0, state.clientWidth, state.clientHeight);
  gl.ClearColor(white ? 1.0f : 0.0f, white ? 1.0f : 0.0f, white ? 1.0f : 0.0f, 1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT);
}

// Ends a progress line left open on a terminal.
const char* lineBreak() { return platform::stderrIsTerminal() ? "\n" : ""; }

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s%s: --capture: %s\n", lineBreak(), platform::programName(), message.c_str());
  platform::exitProcess(1);
}

}  // namespace

int runCapture(const Args& args) {
  CaptureRequest request;
  if (!parseCapture(args, &request)) return kUsageError;
  if (const std::string missing = platform::videoEncodersMissing(request.file.lossless); !missing.empty()) {
    std::fprintf(stderr, "%s: --capture: %s\n", platform::programName(), missing.c_str());
    return 1;
  }
  // The file is created before any work, so that one that cannot be fails at once.
  std::string error;
  platform::VideoFile* file = platform::openVideoFile(request.file, &error);
  if (!file) {
    std::fprintf(stderr, "%s: --capture: %s\n", platform::programName(), error.c_str());
    return kUsageError;
  }
  platform::testSignalPoint("start");
  // A part draws pictures only: the song is not rendered.
  const bool part = request.partIndex > 0;
  int64_t renderStartNs = 0;
  const player::SongFeed feed = part ? player::SongFeed{} : player::startSong(request.song.get(), &renderStartNs);
  player::PlayerState& state = player::playerState();
  if (!player::startHeadless(state, request.file.width, request.file.height, &error)) fail(error);
  const CaptureSpan& span = request.span;
  state.beatsPerSecond = static_cast<float>(span.tempo) / 60.0f;

  const int width = request.file.width, height = request.file.height;
  const size_t pictureBytes = static_cast<size_t>(width) * height * 4;
  CaptureEncoder encoder(file, pictureBytes, SongAudio{feed.frames, feed.totalFrames, feed.rendered, span.firstSample});
  const int64_t first = request.pictures.first, count = request.pictures.count;

  platform::PixelReadback readback;
  platform::startReadback(&readback, width, height, state.framebuffers[0]);
  ProgressLine progress = startProgress(count, platform::stderrIsTerminal());
  const int64_t startNs = player::steadyNowNs();
  int64_t drawNs = 0, readNs = 0;
  int64_t requested = 0, collected = 0;
  // Picture n is collected after picture n + 1 has been drawn.
  auto collect = [&] {
    uint8_t* buffer = encoder.nextBuffer();
    const int64_t start = player::steadyNowNs();
    if (!buffer || !platform::collectPixels(&readback, buffer)) return false;
    readNs += player::steadyNowNs() - start;
    encoder.submit(buffer, part ? 0 : audioBefore(span, collected + 1));
    updateProgress(progress, ++collected);
    platform::testSignalPoint("work");
    return true;
  };
  // From here Ctrl-C and SIGTERM end the file cleanly; before, the signal
  // cleanup removes it at once.
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  const std::optional<int64_t> flashPicture = testFlashPicture(span, first);
  bool ok = true;
  while (ok && collected < count && interruptedBy.load() == 0) {
    if (requested < count) {
      const int64_t start = player::steadyNowNs();
      if (flashPicture) {
        drawTestFlash(state, requested == *flashPicture);
      } else if (!player::drawBeat(state, pictureBeat(span, first + requested))) {
        error = "no section holds the beat of frame " + std::to_string(first + requested);
        break;
      }
      platform::requestPixels(&readback);
      drawNs += player::steadyNowNs() - start;
      ++requested;
    }
    if (readback.pending == platform::kReadbackDepth || requested == count) ok = collect();
  }
  platform::stopReadback(&readback);

  const bool keep = ok && error.empty() && interruptedBy.load() == 0;
  std::string encodeError;
  if (!encoder.finish(keep, &encodeError)) {
    if (interruptedBy.load() != 0) {
      std::fprintf(stderr, "%s%s: --capture: %s; %s was not written\n", lineBreak(), platform::programName(),
                   interruptedBy.load() == SIGINT ? "interrupted" : "stopped by SIGTERM", request.file.path.c_str());
      platform::exitProcess(128 + interruptedBy.load());  // 130 or 143, as a shell reports a signal
    }
    if (error.empty()) error = encodeError.empty() ? "the window image could not be read back" : encodeError;
    fail(error);
  }
  const double wall = static_cast<double>(player::steadyNowNs() - startNs) * 1e-9;
  const double share = wall > 0 ? 100.0 / wall : 0.0;
  const std::string what = part ? "part " + std::to_string(request.partIndex) + "/" +
                                      std::to_string(request.partCount) + " (frames " + std::to_string(first) + " to " +
                                      std::to_string(first + count - 1) + "), "
                                : std::string();
  std::fprintf(stderr,
               "wrote %s: %s%lld frames at %d fps (%.2f s) in %.1f s, %.2f frames per second; drawing %.0f%%, "
               "read-back %.0f%%, encoding %.0f%% and waiting for the song %.0f%% (on its own thread) of the time\n",
               request.file.path.c_str(), what.c_str(), static_cast<long long>(count), span.fps,
               static_cast<double>(count) / span.fps, wall, wall > 0 ? static_cast<double>(count) / wall : 0.0,
               drawNs * 1e-9 * share, readNs * 1e-9 * share, encoder.busySeconds() * share,
               encoder.songWaitSeconds() * share);
  platform::exitProcess(0);
}

}  // namespace app
