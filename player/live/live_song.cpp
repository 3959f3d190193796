// The two song buffers of live score edits: the render thread's own and one
// more, made at the first edit; the new song always renders into the one not
// being played.
#include "player/live/live_song.h"

#include <cstdio>
#include <vector>

#include "platform/file_watch.h"
#include "platform/input_file.h"
#include "platform/program_name.h"
#include "player/audio_clock.h"
#include "player/audio_output.h"
#include "synth/render_thread.h"
#include "synth/score/song_loader.h"
#include "synth/synth_start.h"

namespace live {
namespace {

// Frames the new render must be ahead of the device's read position when the
// switch happens, so the crossfade and the next device buffers are rendered.
constexpr uint64_t kSwitchLeadFrames = player::kSampleRate / 4;

std::vector<float> spareBuffer;  // kSongBufferFrames stereo frames
bool playingSpare = false;       // the song being played is in spareBuffer
bool pending = false;            // a new song renders into the other buffer
player::SongFeed pendingFeed;
int64_t savedAt = 0;  // wall-clock ns of the pending song's save

}  // namespace

bool reloadSong(const std::string& path, const std::string& name, size_t maxBytes, int64_t savedNs) {
  savedAt = savedNs;
  platform::InputFile file = platform::readInputFile(path, maxBytes + 1);
  if (file.state != platform::InputState::kRead || file.bytes.size() > maxBytes) {
    std::fprintf(stderr, "%s: error: %s\n", name.c_str(),
                 file.state != platform::InputState::kRead ? file.reason.c_str() : "too large for a score");
    return false;
  }
  synth::SongBlock song;
  std::string errors;
  if (!synth::compileSongSource(name, std::string(file.bytes.begin(), file.bytes.end()), &song, &errors)) {
    std::fprintf(stderr, "%s%s", errors.c_str(), errors.empty() || errors.back() == '\n' ? "" : "\n");
    return false;
  }
  if (spareBuffer.empty()) spareBuffer.assign(static_cast<size_t>(synth::kSongBufferFrames) * 2, 0.0f);
  // The song being played keeps the frames its render finished.
  synth::stopRenderThread();
  if (!pending) player::holdRenderedFrames(static_cast<uint64_t>(synth::renderedFrames()));
  float* buffer = playingSpare ? synth::songBuffer() : spareBuffer.data();
  if (const std::string problem = synth::restartSynth(std::move(song), buffer); !problem.empty()) {
    std::fprintf(stderr, "%s: error: %s\n", name.c_str(), problem.c_str());
    pending = false;
    return false;
  }
  const synth::SongHeader& header = synth::activeSongHeader();
  pendingFeed = {};
  pendingFeed.frames = buffer;
  pendingFeed.totalFrames = static_cast<uint32_t>(header.totalSamples);
  pendingFeed.rendered = &synth::renderedFrames;
  pendingFeed.tempo = header.bpm;
  pending = true;
  return true;
}

void switchSongWhenRendered(float* tempo) {
  if (!pending) return;
  const uint64_t rendered = static_cast<uint64_t>(synth::renderedFrames());
  if (!synth::renderFinished() && rendered < player::handedOutFrame() + kSwitchLeadFrames) return;
  const uint64_t at = player::switchSong(pendingFeed);
  pending = false;
  playingSpare = !playingSpare;
  *tempo = pendingFeed.tempo;
  const double ms = static_cast<double>(platform::wallClockNs() - savedAt) * 1e-6;
  std::fprintf(stderr, "%s: live: the new song plays from frame %llu (beat %.2f), %.0f ms after the save\n",
               platform::programName(), static_cast<unsigned long long>(at),
               static_cast<double>(at) * pendingFeed.tempo / 60.0 / player::kSampleRate, ms);
}

bool songRendering() { return pending; }

}  // namespace live
