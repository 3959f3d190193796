// --song: score text compiled against the built-in patch (main thread).
#include "synth/score/song_loader.h"

#include "synth/builtin_patch.h"
#include "synth/score/song_compiler.h"

namespace synth {

bool compileSongSource(const std::string& name, const std::string& text, SongBlock* song, std::string* errors) {
  song_compiler::CompiledSong compiled = song_compiler::compileSong(text, &kBuiltinPatch);
  if (!compiled.errors.empty()) {
    *errors = song_compiler::formatErrors(name, compiled.errors, compiled.unlistedErrors);
    return false;
  }
  song->bytes = std::move(compiled.bytes);
  return true;
}

}  // namespace synth
