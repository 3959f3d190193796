// --song: a score file compiled against the built-in patch (main thread).
#include "synth/score/song_loader.h"

#include <fstream>
#include <sstream>

#include "synth/builtin_patch.h"
#include "synth/score/song_compiler.h"

namespace synth {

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
