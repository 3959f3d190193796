// The watch over the source tree and the dispatch of saved files.
#include "player/live/live_session.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_watch.h"
#include "platform/program_name.h"
#include "player/live/live_keys.h"
#include "player/live/live_shaders.h"
#include "player/live/live_song.h"
#include "player/viewer_controls.h"

namespace live {
namespace {

LiveOptions live;
platform::FileWatch watch;
// Each flag holds the result of the last reload of its kind, so the title stays marked until a
// later save of that kind loads.
bool keysFailing = false;
bool songFailing = false;
std::string shownNote;
// An edit put in use before the frame just drawn: what, and when it was saved.
const char* shownEdit = nullptr;
int64_t shownEditSavedNs = 0;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string noteNow() {
  std::vector<std::string> notes;
  if (shadersFailing()) notes.push_back("shader error");
  if (keysFailing) notes.push_back("key error");
  if (songFailing) notes.push_back("score error");
  if (songRendering()) notes.push_back("rendering the new song");
  std::string note;
  for (const std::string& n : notes) note += (note.empty() ? "" : ", ") + n;
  return note;
}

}  // namespace

// Must run before the first applyLiveEdits, which reads the options and the watch set here.
bool startLive(const LiveOptions& options, std::string* error) {
  live = options;
  const std::string shaders = options.root + "/shaders";
  if (platform::pathKind(shaders + "/string_table.txt") != platform::PathKind::Other ||
      platform::pathKind(options.root + "/data/keys") != platform::PathKind::Folder) {
    *error = "'" + options.root + "' is not a source tree of this program (no shaders/string_table.txt, data/keys)";
    return false;
  }
  // Every folder holding a text, the key sources and the score's folder.
  std::vector<std::string> folders = {shaders, options.root + "/data/keys"};
  std::error_code failure;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(shaders, failure))
    if (entry.is_directory()) folders.push_back(entry.path().string());
  const std::string songFolder = std::filesystem::path(options.songPath).parent_path().string();
  // A song path that is a bare file name has an empty parent, so the current folder is watched
  // instead.
  folders.push_back(songFolder.empty() ? "." : songFolder);
  // unique drops only neighbouring duplicates, hence the sort; the score may lie in a folder
  // already listed.
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return platform::openFileWatch(folders, &watch, error);
}

// Reports the edit shown by the last frame, sorts the saved files by kind, then starts or applies
// at most one reload per kind, so several files saved together cost one. Finished shader builds
// and a rendered song are collected on every call, whether or not anything was saved.
void applyLiveEdits(player::PlayerState& state, float* tempo) {
  static bool announced = false;
  if (!announced) {
    announced = true;
    std::fprintf(stderr, "%s: live: watching %s (shader texts, key sources) and %s\n", platform::programName(),
                 live.root.c_str(), live.songPath.c_str());
  }
  // The frame drawn since the last call shows the edit put in use before it.
  if (shownEdit) {
    std::fprintf(stderr, "%s: live: %s shown %.0f ms after the save\n", platform::programName(), shownEdit,
                 static_cast<double>(platform::wallClockNs() - shownEditSavedNs) * 1e-6);
    shownEdit = nullptr;
  }
  int64_t shaders = 0, keyFiles = 0, song = 0;  // latest save time of each kind, 0: none saved
  const std::string songFile = std::filesystem::path(live.songPath).lexically_normal().string();
  for (const std::string& path : platform::takeSavedFiles(watch)) {
    // At least 1, because 0 means "none saved" below: a file whose time comes back as 0 still
    // triggers its reload.
    const int64_t savedNs = std::max<int64_t>(platform::modifiedTimeNs(path), 1);
    // Both sides are normalised, so a song given as a/../b.song still matches b.song.
    if (std::filesystem::path(path).lexically_normal().string() == songFile) song = std::max(song, savedNs);
    if (startsWith(path, live.root + "/shaders/") && (endsWith(path, ".glsl") || endsWith(path, "/string_table.txt")))
      shaders = std::max(shaders, savedNs);
    if (startsWith(path, live.root + "/data/keys/section_") && endsWith(path, ".keys"))
      keyFiles = std::max(keyFiles, savedNs);
  }
  // This normally only starts or queues a build on the worker thread; the programs are swapped in
  // by takeShaderBuilds, often several frames later.
  if (shaders) reloadShaders(live.root, shaders);
  if (keyFiles) {
    keysFailing = !reloadKeys(live.root);
    // Keys are in use as soon as the reload returns, so the next frame drawn shows them and the
    // next call reports the delay.
    if (!keysFailing) shownEdit = "key edit", shownEditSavedNs = keyFiles;
  }
  if (song) songFailing = !reloadSong(live.songPath, live.songName, live.maxScoreBytes, song);
  // Gives 0 while a build is running or when no program was replaced, so failed builds are not
  // announced as shown. If a key edit landed in the same call, the shader edit takes its place in
  // the report.
  if (const int64_t savedNs = takeShaderBuilds(state)) shownEdit = "shader edit", shownEditSavedNs = savedNs;
  const float before = *tempo;
  switchSongWhenRendered(tempo);
  // Tempo is in beats per minute: 120 gives 2 beats per second. It is left alone unless the song
  // switch changed it.
  if (*tempo != before) state.beatsPerSecond = *tempo / 60.0f;
  const std::string note = noteNow();
  // The title is touched only when the note differs from the one last set, including when it
  // becomes empty again.
  if (note != shownNote) {
    shownNote = note;
    player::setLiveNote(note);
  }
}

}  // namespace live
