/*
 * Turns argv into checked settings, driven by the table kFlags, whose entries hold each flag's
 * value kind, texts, handler and limits. parseArgs only sorts raw text into Args; findCommand then
 * picks the handler, and checkCommandFlags rejects options that do not belong to it. The readers
 * further down convert a value when they are called for it, so a malformed number passes parseArgs
 * and is reported later. They look up their limits by flag name and report through usageError,
 * which adds the expected form from the same table.
 */
#include "app/args.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/capture_part.h"
#include "app/commands.h"
#include "app/contact_grid.h"
#include "platform/file_system.h"
#include "platform/program_name.h"
#include "platform/video_file.h"
#include "player/project_tables.h"
#include "player/render_scale.h"
#include "player/render_targets.h"
#include "player/scale_control.h"
#include "player/show_constants.h"

namespace app {

namespace {

// The numeric flags' bounds, which their texts below are written from.
constexpr Bounds kSideBounds = {kMinSide, kMaxSide};
// The order is low, high, fallback: without --fps, parseInt gives 60. Size flags leave the
// fallback at 0, since parseSize gets its defaults as parameters.
constexpr Bounds kFpsBounds = {1, 240, 60};
// The fallback comes from a default-constructed VideoFileSettings, so the help text and parseInt's
// default both follow a change made there.
const Bounds kCrfBounds = {0, platform::kMaxCrf, static_cast<float>(platform::VideoFileSettings{}.crf)};
// parseInt accepts both ends of a range, so the highest index is the count minus one.
constexpr Bounds kProgramBounds = {0, player::kProgramCount - 1};
constexpr Bounds kSectionBounds = {0, player::kSectionCount - 1};
constexpr Bounds kScaleBounds = {player::kMinRenderScale, 1.0f};
// A beat flag's range is readBeat's: from 0 to the show's end, which only a
// span's end may reach.
constexpr Bounds kBeatBounds = {0.0f, player::kShowEndBeat, 0.0f};
// Differs from kBeatBounds in the fallback: without --to, the span runs to the show's end.
// readBeat does not look at these bounds; its allowEnd argument decides whether the end itself is
// accepted.
constexpr Bounds kSpanEndBounds = {0.0f, player::kShowEndBeat, player::kShowEndBeat};

// The shortest text that reads back as the same float ("0.1", "8192").
std::string number(float value) {
  // to_chars writes no terminating zero, so the string is built from the range it reports. Should
  // the buffer be too small, beatText's longer form is used.
  char text[32];
  const auto [end, problem] = std::to_chars(text, text + sizeof text, value);
  return problem == std::errc() ? std::string(text, end) : beatText(value);
}
std::string range(const Bounds& b) { return number(b.low) + ".." + number(b.high); }
std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
// These strings are built at start-up in the order they stand here, so they must stay above
// kFlags, which is put together from them.
const std::string kDefaultSize = sizeText(player::kDefaultWidth, player::kDefaultHeight);
const std::string kBeatRange = number(kBeatBounds.low) + " <= BEAT < " + number(kBeatBounds.high);
const std::string kBeatForm = "BEAT, a number with " + kBeatRange;
const std::string kSizeForm = "WxH, each " + range(kSideBounds);
// The frame time --render-scale auto keeps to.
const std::string kFrameBudget = "1/" + std::to_string(player::kBudgetFrameRate) + " s";

// "about 1.5 GB plus 123 bytes a pixel (1280x720: 1.6 GB, 8192x8192: 9.8 GB)":
// the render targets' bytes at the default and the largest size, and the
// line through the two.
std::string targetMemoryText() {
  const double small = static_cast<double>(player::renderTargetBytes(player::kDefaultWidth, player::kDefaultHeight));
  const double big = static_cast<double>(player::renderTargetBytes(kMaxSide, kMaxSide));
  const double smallPixels = double{player::kDefaultWidth} * player::kDefaultHeight;
  // Slope of the line through the two sizes. With a 1280x720 default, the divisor is 67108864 -
  // 921600 = 66187264 pixels; it would be zero if the default size had as many pixels as the
  // largest one.
  const double perPixel = (big - small) / (double{kMaxSide} * kMaxSide - smallPixels);
  char text[160];
  // The first figure is the line's value at zero pixels, the part that does not grow with the
  // size. GB here means 1e9 bytes.
  std::snprintf(text, sizeof text, "about %.1f GB plus %.0f bytes a pixel (%s: %.1f GB, %s: %.1f GB)",
                (small - perPixel * smallPixels) / 1e9, perPixel, kDefaultSize.c_str(), small / 1e9,
                sizeText(kMaxSide, kMaxSide).c_str(), big / 1e9);
  return text;
}

}  // namespace

// Each entry fills FlagInfo's members in order: nullptr for `run` makes it an option, and a bare
// {} skips usedWith to reach the bounds. The order decides which command wins when several are
// given. --help and --version have no handler and belong to no command, so checkCommandFlags
// refuses them and a caller must look for them first.
const std::vector<FlagInfo> kFlags = {
    {"--window",
     ValueKind::Optional,
     kSizeForm + " (default " + kDefaultSize + ")",
     "play in a window instead of full screen; closing the window ends it",
     nullptr,
     {kPresentation},
     kSideBounds},
    {"--live",
     ValueKind::Optional,
     "DIR, a source tree of this program (default: the checkout it was built from)",
     "with --window: watch DIR's shader texts, key sources and score (or the --song file) and apply each saved "
     "change while the window plays, compiled as the build compiles it; an error prints FILE:LINE and keeps the "
     "last good version",
     nullptr,
     {kPresentation}},
    {"--start",
     ValueKind::Required,
     kBeatForm,
     "start sound and picture at BEAT",
     nullptr,
     {kPresentation},
     kBeatBounds},
    {"--song",
     ValueKind::Required,
     "FILE, a score source",
     "play or render this score instead of the built-in song (checked as the build checks the built-in one; errors "
     "give FILE:LINE and exit code 2)",
     nullptr,
     {kPresentation, "--wav", "--capture", "--join"}},
    {"--bank",
     ValueKind::Required,
     "FILE, a DLS sound bank",
     "take the sampled waveforms from FILE (else DEMO_SOUND_BANK, else the built-in bank)",
     nullptr,
     {kPresentation, "--wav", "--capture", "--join"}},
    {"--wav", ValueKind::Required, "FILE.wav, in an existing writable folder",
     "render the whole song without window or GL into a 32-bit float stereo WAV, with a progress bar and the "
     "real-time factor at the end",
     runWav},
    {"--mute", ValueKind::None, "", "no audio device: the picture runs on the wall clock", nullptr, {kPresentation}},
    {"--render-scale",
     ValueKind::Required,
     "S, a number " + range(kScaleBounds) + ", or auto (the default)",
     "draw the frames at S times the window's size and scale them up into the window; auto lowers the scale while "
     "frames take longer than " +
         kFrameBudget +
         " and raises it again when they are quick (the window title then shows the scale and the frame rate). "
         "Stills, contact sheets and captures are always drawn at full size",
     nullptr,
     {kPresentation},
     kScaleBounds},
    {"--still",
     ValueKind::Required,
     kBeatForm,
     "headless: start-up without the loading hold, the precalculation run, then the one frame at BEAT written into "
     "the --out PNG (8-bit RGB)",
     runStill,
     {},
     kBeatBounds},
    {"--out",
     ValueKind::Required,
     "FILE.png, in an existing writable folder",
     "the output image",
     nullptr,
     {"--still", "--plot-keys", "--contact"}},
    {"--size",
     ValueKind::Required,
     kSizeForm,
     "image size (default " + kDefaultSize + "); with --contact the size of each frame (default " +
         sizeText(kContactFrameWidth, kContactFrameHeight) +
         "), with --sheets the window size, which the lens dirt follows. The render targets take graphics memory: " +
         targetMemoryText(),
     nullptr,
     {"--still", "--contact", "--capture", "--sheets"},
     kSideBounds},
    {"--capture", ValueKind::Required, "FILE.mp4 (FILE.mkv with --lossless), in an existing writable folder",
     "headless: every frame from --from to --to at --fps frames per second (frame n shows the position n/fps s after "
     "the first), drawn as --still draws it, with the song (the same samples as --wav) as the sound, into H.264 "
     "(yuv420p; the size must have even sides) and AAC in MP4. A progress line goes to stderr, a summary with the "
     "speed at the end. The file is written under a temporary name beside it and renamed when complete: a failure "
     "or Ctrl-C leaves no file",
     runCapture},
    {"--fps",
     ValueKind::Required,
     "N, an integer " + range(kFpsBounds),
     "frames per second (default " + number(kFpsBounds.fallback) + ")",
     nullptr,
     {"--capture"},
     kFpsBounds},
    {"--part",
     ValueKind::Required,
     "I/N, integers with 1 <= I <= N <= " + std::to_string(kMaxParts),
     "write only part I of the span's frames split by frame number into N runs, picture only, with what it is in "
     "its metadata, for --join (the span must have at least N frames)",
     nullptr,
     {"--capture"}},
    {"--from",
     ValueKind::Required,
     kBeatForm,
     "first beat (default " + number(kBeatBounds.fallback) + ")",
     nullptr,
     {"--capture"},
     kBeatBounds},
    {"--to",
     ValueKind::Required,
     "BEAT, a number with " + number(kSpanEndBounds.low) + " < BEAT <= " + number(kSpanEndBounds.high) +
         ", after --from",
     "end beat (default " + number(kSpanEndBounds.fallback) + ", the end of the show)",
     nullptr,
     {"--capture"},
     kSpanEndBounds},
    {"--crf",
     ValueKind::Required,
     "N, an integer " + range(kCrfBounds) + " (lower: better and larger)",
     "H.264 constant rate factor (default " + number(kCrfBounds.fallback) + ")",
     nullptr,
     {"--capture"},
     kCrfBounds},
    {"--lossless",
     ValueKind::None,
     "",
     "write a master instead: FFV1 (the exact RGB bytes of the frames) and 32-bit float PCM (the exact samples) in "
     "Matroska",
     nullptr,
     {"--capture"}},
    {"--join", ValueKind::List,
     "OUT PART..., OUT.mp4 (OUT.mkv for --lossless parts) in an existing writable folder, each PART a --part file",
     "copy the pictures of the --capture --part files PART..., which must be the N parts of one capture, into OUT "
     "without re-encoding, with the song for their span as --capture adds it, and a progress line. Parts that are "
     "not one whole span are refused before anything is written",
     runJoin},
    {"--program-source",
     ValueKind::Required,
     "N, an integer " + range(kProgramBounds),
     "print the assembled source text of program N exactly as it is handed to the driver",
     runProgramSource,
     {},
     kProgramBounds},
    {"--plot-keys",
     ValueKind::Required,
     "SECTION, an integer " + range(kSectionBounds),
     "draw every animated uniform component of SECTION over the section's beats into the --out PNG, one chart each "
     "with its keys marked",
     runPlotKeys,
     {},
     kSectionBounds},
    {"--contact", ValueKind::Required,
     "BEAT,BEAT,... (1.." + std::to_string(kContactMaxBeats) + " beats, each " + kBeatRange + ")",
     "headless: these beats as --still would draw them, in one labelled grid image, the --out PNG", runContact},
    {"--sheets", ValueKind::Required, "DIR, a writable folder, or a new one in an existing folder",
     "headless: run the precalculation and write each of the " + std::to_string(player::precalcTextureCount()) +
         " precalculated textures as a PNG into DIR (alpha as a second grey image where it carries data), with the "
         "time of each pass",
     runSheets},
    {"--help", ValueKind::None, "", "list the flags"},
    {"--version", ValueKind::None, "", "print the version"},
};

namespace {

// Matches the whole name, so abbreviations and the form --fps=30 are not found. The pointer leads
// into kFlags, which is const, so it stays valid while the program runs.
const FlagInfo* findFlag(const std::string& name) {
  for (const FlagInfo& f : kFlags)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace

// A name missing from the table gives all-zero bounds instead of a null, as does a flag listed
// without bounds. Callers need no check, but a misspelt name then accepts only 0.
const Bounds& flagBounds(const std::string& flag) {
  static const Bounds none;
  const FlagInfo* entry = findFlag(flag);
  return entry ? entry->bounds : none;
}

// Returns the exit code so that a handler can return the call directly; the bool checks here drop
// it and return false. Flags with an empty form, such as --mute, get no "(expected ...)" part.
int usageError(const std::string& flag, const std::string& message) {
  const FlagInfo* entry = findFlag(flag);
  if (entry && !entry->form.empty())
    std::fprintf(stderr, "%s: %s: %s (expected %s)\n", platform::programName(), flag.c_str(), message.c_str(),
                 entry->form.c_str());
  else
    std::fprintf(stderr, "%s: %s: %s\n", platform::programName(), flag.c_str(), message.c_str());
  return kUsageError;
}

// *args must come in empty, because an entry already in `values` counts as a repeated flag. After
// a failure it still holds the flags read before the fault.
bool parseArgs(int argc, char** argv, Args* args) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Words that belong to no flag are looked up too, so a stray file name ends as an unknown
    // argument.
    const FlagInfo* entry = findFlag(name);
    if (!entry) {
      std::fprintf(stderr, "%s: unknown argument '%s' (see %s --help)\n", platform::programName(), name.c_str(),
                   platform::programName());
      return false;
    }
    if (args->has(name)) {
      usageError(name, "given twice");
      return false;
    }
    std::string value;
    // Searching backwards from position 0 tests only the start of the text. Anything that begins
    // with two dashes counts as the next flag, while "-5" still counts as a value.
    const bool next = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
    if (entry->value == ValueKind::Required) {
      // A required value is taken whatever it looks like, so a file name may begin with two
      // dashes. In `--still --out`, "--out" becomes the beat's text, which readBeat then refuses
      // as not a number.
      if (i + 1 >= argc) {
        usageError(name, "needs a value");
        return false;
      }
      value = argv[++i];
    } else if (entry->value == ValueKind::Optional && next) {
      value = argv[++i];
    } else if (entry->value == ValueKind::List) {
      // `--join out.mp4 a.mp4 b.mp4 --bank x` collects three items and stops at --bank. The loop
      // leaves i on the last item taken, so the outer loop goes on with the flag after it.
      std::vector<std::string>& list = args->lists[name];
      while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) list.push_back(argv[++i]);
      if (list.empty()) {
        usageError(name, "needs a value");
        return false;
      }
      // The lists are checked here because the `continue` below skips the test for empty values
      // that the other kinds go through.
      for (const std::string& item : list)
        if (item.empty()) {
          usageError(name, "a value is empty");
          return false;
        }
      // Repeating the first value here lets has, get and the duplicate check treat a list flag
      // like any other. For --join it is the output file.
      args->values[name] = list.front();
      continue;
    }
    // A value given empty (--size "") is refused for every flag: it is never
    // meant as the default. argv[i] is the value when one was taken.
    if (entry->value != ValueKind::None && argv[i][0] == '\0') {
      usageError(name, "the value is empty");
      return false;
    }
    // A flag without a value is stored as "", which still marks it as given. That is how a bare
    // --window differs from no --window, and parseSize takes the empty text as its defaults.
    args->values[name] = value;
  }
  return true;
}

// The table's order counts, not the command line's. `--capture a.mp4 --still 5` gives --still, and
// checkCommandFlags then refuses --capture, because no command is listed as usable with another.
const FlagInfo* findCommand(const Args& args) {
  for (const FlagInfo& f : kFlags)
    if (f.run && args.has(f.name)) return &f;
  return nullptr;
}

// The presentation's name is the empty string, so an empty `command` matches the entries that list
// kPresentation. An unknown flag gives false.
bool usedWith(const std::string& flag, const std::string& command) {
  const FlagInfo* entry = findFlag(flag);
  return entry && std::find(entry->usedWith.begin(), entry->usedWith.end(), command) != entry->usedWith.end();
}

// The map is sorted by name, so the flag reported is the first in that order, not the first typed.
// Needs between options, such as --live needing --window, are not tested here.
bool checkCommandFlags(const Args& args, const FlagInfo* command) {
  const std::string name = commandName(command);
  for (const auto& [flag, value] : args.values) {
    if (flag == name || usedWith(flag, name)) continue;
    usageError(flag, command ? "cannot be used with " + name : "cannot be used without a command flag");
    return false;
  }
  return true;
}

bool parseSize(const Args& args, const std::string& flag, int defaultWidth, int defaultHeight, int* width,
               int* height) {
  *width = defaultWidth;
  *height = defaultHeight;
  // The defaults are already stored at this point, so they are the result for an absent flag or a
  // bare --window, and they also remain in place when a check below fails.
  if (!args.has(flag) || args.get(flag).empty()) return true;
  const std::string& text = args.get(flag);
  int w = 0, h = 0, used = 0;
  // Five digits at most keep the numbers from overflowing an int, and the single x is matched
  // without being counted, hence 2. %n gives the characters used: "1280x720p" uses 8 of 9 and is
  // refused. The character test refuses the signs and leading blanks that %d would accept.
  if (std::sscanf(text.c_str(), "%5d%*1[x]%5d%n", &w, &h, &used) != 2 || used != static_cast<int>(text.size()) ||
      text.find_first_not_of("0123456789x") != std::string::npos) {
    usageError(flag, "'" + text + "' is not a size");
    return false;
  }
  const Bounds& b = flagBounds(flag);
  // Both ends are allowed, and each side is tested alone: 8192x64 passes and 8193x720 does not.
  // The results are written only after both sides pass.
  if (w < b.low || w > b.high || h < b.low || h > b.high) {
    usageError(flag, "'" + text + "' is out of range");
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

namespace {

// A decimal number as a person writes it (digits, one point, an exponent, a
// leading sign; no blanks, hexadecimal, inf or nan), read with std::from_chars. False with the message in *error when
// `text` is none. *beyondDouble: too large or too small for a double (*exact is then 0, or
// +-1e308 for a too large one, so its magnitude tells which).
bool readDecimal(const std::string& text, double* exact, bool* beyondDouble, std::string* error) {
  const char* first = text.data();
  const char* last = first + text.size();
  // The plus is left in place before a minus, so that "+-5" fails instead of being read as -5. A
  // lone "+" also stays and fails.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') ++first;  // from_chars takes no plus sign
  *exact = 0.0;
  // On a range error from_chars leaves *exact at the 0 set above, but still reports where the
  // number ended, so trailing text is found for "1e999x" as well.
  const auto [end, problem] = std::from_chars(first, last, *exact, std::chars_format::general);
  *beyondDouble = problem == std::errc::result_out_of_range;
  // The general format reads "0x10" as 0 and stops at the x, which the comparison with `last`
  // catches. "inf" and "nan" would be read in full, so their letters are refused. A range error
  // alone is let through for the caller to word.
  if (text.empty() || end != last || (problem != std::errc() && !*beyondDouble) ||
      text.find_first_of("nNiI") != std::string::npos) {
    *error = "'" + text + "' is not a number";
    return false;
  }
  if (*beyondDouble) {
    // From the exponent's sign, or with none from the digits before the point.
    const size_t e = text.find_first_of("eE");
    // "1e-999" has a minus after the e and becomes 0, while "1e999" becomes 1e308. Without an
    // exponent, a point straight after the leading zeros means small, and 400 digits with no point
    // mean large. text[e + 1] exists because the whole text was accepted as a number.
    const bool small = e != std::string::npos ? text[e + 1] == '-'
                                              : text.find_first_not_of("-0.") == std::string::npos ||
                                                    text.find_first_not_of("-0") == text.find('.');
    *exact = small ? 0.0 : 1e308;
  }
  return true;
}

// True does not mean the number is usable: one beyond double's range also returns true, so the
// caller must test *beyondDouble.
bool parseDecimal(const std::string& flag, const std::string& text, double* exact, bool* beyondDouble) {
  std::string error;
  if (readDecimal(text, exact, beyondDouble, &error)) return true;
  usageError(flag, error);
  return false;
}

}  // namespace

bool readBeat(const std::string& text, bool allowEnd, float* beat, std::string* error) {
  double exact = 0.0;
  bool beyondDouble = false;
  if (!readDecimal(text, &exact, &beyondDouble, error)) return false;
  // Beats are single precision: the value used is the nearest float.
  const float value = static_cast<float>(exact);
  const double end = player::kShowEndBeat;
  // Takes a double so that the same test can judge both the rounded beat and the number as typed.
  auto inRange = [&](double v) { return v >= 0.0 && (v < end || (allowEnd && v == end)); };
  // A number such as "1e-60" fits a double but becomes 0 as a float. It is refused here, as it
  // would otherwise pass for beat 0.
  if (beyondDouble || (exact != 0.0 && value == 0.0f)) {
    *error = "'" + text + "' is out of range (too " + (std::fabs(exact) < 1.0 ? "small" : "large") +
             " for a single-precision number)";
    return false;
  }
  // The rounded value decides, as it is the one used. With an end of 440, "439.999999" rounds to
  // 440 and is refused unless allowEnd is set; the typed number was in range, so the message adds
  // what it became.
  if (!inRange(value)) {
    *error = "'" + text + "' is out of range" +
             (inRange(exact) ? " (it is " + beatText(value) + " in single precision)" : "");
    return false;
  }
  *beat = value;
  return true;
}

// Nine significant digits identify any float but are not the shortest form: 0.1f gives
// "0.100000001", where number() gives "0.1".
std::string beatText(float beat) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(beat));  // reads back as the same float
  return text;
}

bool parseBeat(const Args& args, const std::string& flag, float* beat, bool allowEnd) {
  if (!args.has(flag)) {
    *beat = flagBounds(flag).fallback;
    // The fallback does not pass through readBeat, so --to's default, the show's end, is returned
    // whatever allowEnd says.
    return true;
  }
  std::string error;
  if (readBeat(args.get(flag), allowEnd, beat, &error)) return true;
  usageError(flag, error);
  return false;
}

bool parseRenderScale(const Args& args, const std::string& flag, float* scale) {
  // get throws when the flag is absent, and there is no fallback here, so the caller must check
  // has first.
  const std::string& text = args.get(flag);
  if (text == "auto") {
    *scale = 0.0f;
    return true;
  }
  double exact = 0.0;
  bool beyondDouble = false;
  if (!parseDecimal(flag, text, &exact, &beyondDouble)) return false;
  // The scale is used in single precision: "0.1" is the float 0.1 the bound is.
  const float value = static_cast<float>(exact);
  // Rounding has to come before this comparison: 0.1f lies slightly above the double 0.1, so an
  // unrounded "0.1" would fall below a bound of 0.1f.
  const Bounds& b = flagBounds(flag);
  if (beyondDouble || !(value >= b.low && value <= b.high)) {
    usageError(flag, "'" + text + "' is out of range");
    return false;
  }
  *scale = value;
  return true;
}

bool parseInt(const Args& args, const std::string& flag, int* value) {
  const Bounds& b = flagBounds(flag);
  if (!args.has(flag)) {
    *value = static_cast<int>(b.fallback);
    return true;
  }
  const std::string& text = args.get(flag);
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would look
  // like an error.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // With no digits `end` stays at the start of the text, and "30.0" stops at the point; both leave
  // a character there. Empty text leaves none and needs its own test, which must come before
  // text[0] is read. strtol skips leading blanks, so they are refused separately.
  if (text.empty() || *end != '\0' || errno != 0 || std::isspace(static_cast<unsigned char>(text[0]))) {
    usageError(flag, "'" + text + "' is not an integer");
    return false;
  }
  // Compared before the cast to int: where long has 64 bits, 4294967326 would otherwise shrink to
  // 30 and pass as a frame rate.
  if (static_cast<double>(v) < b.low || static_cast<double>(v) > b.high) {
    usageError(flag, "'" + text + "' is out of range");
    return false;
  }
  *value = static_cast<int>(v);
  return true;
}

// Goes from the text of the path to its folder and then to the target itself, so the message names
// the first thing to put right. The disk can still change afterwards, which is why createOutput
// reports failures of its own.
bool checkOutputPath(const Args& args, const std::string& flag, const std::string& extension) {
  if (!args.has(flag) || args.get(flag).empty()) {
    usageError(flag, "an output file is required");
    return false;
  }
  const std::string& path = args.get(flag);
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The length is tested first, because the unsigned subtraction would wrap for a shorter name.
  // The comparison minds case: "a.PNG" does not end in ".png". An empty extension turns this test
  // off.
  if (!extension.empty() &&
      (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension))) {
    usageError(flag, "'" + path + "' does not end in " + extension);
    return false;
  }
  if (!extension.empty() && name == extension) {
    usageError(flag, "'" + path + "' has no name before " + extension);
    return false;
  }
  // "a.png" gives ".", "out/a.png" gives "out", and "/a.png" gives "/", where cutting at the slash
  // would leave an empty name.
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (const platform::PathKind kind = platform::pathKind(folder); kind != platform::PathKind::Folder) {
    usageError(flag, kind == platform::PathKind::Missing ? "folder '" + folder + "' does not exist"
                                                         : "'" + folder + "' is a file, not a folder");
    return false;
  }
  if (!platform::isWritable(folder)) {
    usageError(flag, "folder '" + folder + "' is not writable");
    return false;
  }
  // A missing target passes, and so does an existing one of kind Other if it can be written. A
  // folder is refused even when writable.
  const platform::PathKind kind = platform::pathKind(path);
  if (kind == platform::PathKind::Folder || (kind == platform::PathKind::Other && !platform::isWritable(path))) {
    usageError(flag, "'" + path + "' cannot be written");
    return false;
  }
  // The returned text is printed straight after the quoted path, so it has to read as the rest of
  // that sentence. An empty text means no objection.
  if (const std::string problem = platform::outputPathProblem(path); !problem.empty()) {
    usageError(flag, "'" + path + "' " + problem);
    return false;
  }
  return true;
}

// Needs the flag to be present, since get throws otherwise; checkOutputPath establishes that.
bool createOutput(const Args& args, const std::string& flag, platform::OutputFile* file) {
  return createOutput(flag, args.get(flag), file);
}

// `flag` serves only the error line, so the path may differ from the flag's value.
bool createOutput(const std::string& flag, const std::string& path, platform::OutputFile* file) {
  std::string reason;
  if (platform::createOutputFile(path, file, &reason)) return true;
  usageError(flag, "cannot create '" + path + "': " + reason);
  return false;
}

}  // namespace app
