#include "app/args.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace app {

const std::vector<FlagSpec> kFlags = {
    {"--window", ValueKind::Optional, "WxH, each 64..8192 (default 1280x720)",
     "play in a window instead of full screen"},
    {"--start", ValueKind::Required, "BEAT, a number with 0 <= BEAT < 440",
     "start the presentation (sound and picture) at BEAT"},
    {"--song", ValueKind::Required, "FILE, a score source",
     "play (or with --wav render) this score instead of the built-in song"},
    {"--bank", ValueKind::Required, "FILE, a DLS sound bank",
     "take the sampled waveforms from FILE (else DEMO_SOUND_BANK, else the built-in bank)"},
    {"--wav", ValueKind::Required, "FILE.wav, in an existing writable folder",
     "render the whole song without window or GL into a 32-bit float stereo WAV"},
    {"--mute", ValueKind::None, "", "play the picture on the wall clock without opening the audio device"},
    {"--still", ValueKind::Required, "BEAT, a number with 0 <= BEAT < 440",
     "render the frame at BEAT headless into the --out PNG"},
    {"--out", ValueKind::Required, "FILE, in an existing writable folder", "output file of --still and --plot-keys"},
    {"--size", ValueKind::Required, "WxH, each 64..8192", "image size of --still and --capture (default 1280x720)"},
    {"--capture", ValueKind::Required, "FILE.mp4 (FILE.mkv with --lossless), in an existing writable folder",
     "headless: render every frame and the song into a video file (H.264 and AAC in MP4)"},
    {"--fps", ValueKind::Required, "N, an integer 1..240", "frames per second of --capture (default 60)"},
    {"--from", ValueKind::Required, "BEAT, a number with 0 <= BEAT < 440", "first beat of --capture (default 0)"},
    {"--to", ValueKind::Required, "BEAT, a number with 0 < BEAT <= 440, after --from",
     "end beat of --capture (default 440, the end of the show)"},
    {"--crf", ValueKind::Required, "N, an integer 0..51 (lower: better and larger)",
     "H.264 quality of --capture (default 18)"},
    {"--lossless", ValueKind::None, "", "--capture into FFV1 and float PCM in Matroska (a master) instead of MP4"},
    {"--program-source", ValueKind::Required, "N, an integer 0..46",
     "print the assembled source text of program N as handed to the driver"},
    {"--plot-keys", ValueKind::Required, "SECTION, an integer 0..23",
     "draw every animated uniform of SECTION over its beats into the --out PNG"},
    {"--contact", ValueKind::Required, "BEAT,BEAT,... (1..64 beats, each 0 <= BEAT < 440)",
     "render these beats headless as --still does into one labelled grid, the --out PNG (--size: each frame)"},
    {"--sheets", ValueKind::Required, "DIR, an existing writable folder",
     "write the precalculated textures as PNGs into DIR (--size sets the window size)"},
    {"--help", ValueKind::None, "", "print this help"},
    {"--version", ValueKind::None, "", "print the version"},
};

namespace {

const FlagSpec* findFlag(const std::string& name) {
  for (const FlagSpec& f : kFlags)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace

int usageError(const std::string& flag, const std::string& message) {
  const FlagSpec* entry = findFlag(flag);
  if (entry && entry->form[0])
    std::fprintf(stderr, "demo: %s: %s (expected %s)\n", flag.c_str(), message.c_str(), entry->form);
  else
    std::fprintf(stderr, "demo: %s: %s\n", flag.c_str(), message.c_str());
  return kUsageError;
}

bool parseArgs(int argc, char** argv, Args* args) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const FlagSpec* entry = findFlag(name);
    if (!entry) {
      std::fprintf(stderr, "demo: unknown argument '%s' (see demo --help)\n", name.c_str());
      return false;
    }
    if (args->has(name)) {
      usageError(name, "given twice");
      return false;
    }
    std::string value;
    const bool next = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
    if (entry->value == ValueKind::Required) {
      if (i + 1 >= argc) {
        usageError(name, "needs a value");
        return false;
      }
      value = argv[++i];
    } else if (entry->value == ValueKind::Optional && next) {
      value = argv[++i];
    }
    args->values[name] = value;
  }
  return true;
}

bool parseSize(const Args& args, const std::string& flag, int defaultWidth, int defaultHeight, int* width,
               int* height) {
  *width = defaultWidth;
  *height = defaultHeight;
  if (!args.has(flag) || args.get(flag).empty()) return true;
  const std::string& text = args.get(flag);
  int w = 0, h = 0, used = 0;
  if (std::sscanf(text.c_str(), "%5d%*1[x]%5d%n", &w, &h, &used) != 2 || used != static_cast<int>(text.size()) ||
      text.find_first_not_of("0123456789x") != std::string::npos) {
    usageError(flag, "'" + text + "' is not a size");
    return false;
  }
  if (w < 64 || w > 8192 || h < 64 || h > 8192) {
    usageError(flag, "'" + text + "' is out of range");
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

bool parseBeat(const Args& args, const std::string& flag, float* beat, bool allowEnd) {
  const std::string& text = args.get(flag);
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(text.c_str(), &end);
  // strtof would also take hexadecimal, "inf", "nan" and leading blanks.
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) ||
      text.find_first_of("xXpPnN \t\n\v\f\r") != std::string::npos) {
    usageError(flag, "'" + text + "' is not a number");
    return false;
  }
  if (!(value >= 0.0f && (value < 440.0f || (allowEnd && value == 440.0f)))) {
    usageError(flag, "'" + text + "' is out of range");
    return false;
  }
  *beat = value;
  return true;
}

bool parseInt(const Args& args, const std::string& flag, int low, int high, int* value) {
  const std::string& text = args.get(flag);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || std::isspace(static_cast<unsigned char>(text[0]))) {
    usageError(flag, "'" + text + "' is not an integer");
    return false;
  }
  if (v < low || v > high) {
    usageError(flag, "'" + text + "' is out of range");
    return false;
  }
  *value = static_cast<int>(v);
  return true;
}

bool checkOutputPath(const Args& args, const std::string& flag, const std::string& extension) {
  if (!args.has(flag) || args.get(flag).empty()) {
    usageError(flag, "an output file is required");
    return false;
  }
  const std::string& path = args.get(flag);
  if (!extension.empty() &&
      (path.size() <= extension.size() || path.compare(path.size() - extension.size(), extension.size(), extension))) {
    usageError(flag, "'" + path + "' does not end in " + extension);
    return false;
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    usageError(flag, "folder '" + folder + "' does not exist");
    return false;
  }
  if (access(folder.c_str(), W_OK) != 0) {
    usageError(flag, "folder '" + folder + "' is not writable");
    return false;
  }
  if (stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || access(path.c_str(), W_OK) != 0)) {
    usageError(flag, "'" + path + "' cannot be written");
    return false;
  }
  return true;
}

bool createOutput(const Args& args, const std::string& flag, platform::OutputFile* file) {
  std::string reason;
  if (platform::createOutputFile(args.get(flag), file, &reason)) return true;
  usageError(flag, "cannot create '" + args.get(flag) + "': " + reason);
  return false;
}

void printHelp() {
  std::printf(
      "usage: demo [flags]\n"
      "A self-running real-time audiovisual presentation: ray-marched scenes\n"
      "driven by the play position of a song the program synthesizes itself.\n"
      "With no flags it plays full screen; Escape ends it.\n\n");
  for (const FlagSpec& f : kFlags) {
    std::string head = f.name;
    if (f.value == ValueKind::Required) head += " VALUE";
    if (f.value == ValueKind::Optional) head += " [VALUE]";
    std::printf("  %-24s %s\n", head.c_str(), f.help);
    if (f.form[0]) std::printf("  %-24s VALUE: %s\n", "", f.form);
  }
}

}  // namespace app
