// Song sources for start-up and the command line (main thread).
#include "synth/song_loader.h"

#include <fstream>
#include <sstream>

#include "synth/builtin_patch.h"
#include "synth/builtin_song.h"
#include "tools/song_compiler/song_compiler.h"

namespace synth {

// Supplies song blocks from two sources: the bytes built into the program, or a score file
// compiled against the built-in patch.
SongBlock builtinSong() { return {std::vector<uint8_t>(kBuiltinSongBytes, kBuiltinSongBytes + kBuiltinSongSize)}; }

// *song is written only on success; a file that cannot be opened and a score with errors both
// return false with text in *errors.
bool loadSongSource(const std::string& path, SongBlock* song, std::string* errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *errors = path + ": cannot read the song source\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  song_compiler::CompiledSong compiled = song_compiler::compileSong(text.str(), &kBuiltinPatch);
  if (!compiled.errors.empty()) {
    *errors = song_compiler::formatErrors(path, compiled.errors);
    return false;
  }
  song->bytes = std::move(compiled.bytes);
  return true;
}

}  // namespace synth
