// --join OUT PART...: checks that the files are the N parts of one capture
// (--capture --part, see capture_part.h), reading every picture packet once
// without decoding, and refuses anything else with one line and exit code 2
// before OUT is created. Then copies the packets in part order into OUT,
// their times moved to the part's first frame, and adds the song for the
// span as --capture does. Main thread only; the song renders on its own.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/capture_part.h"
#include "app/capture_span.h"
#include "app/commands.h"
#include "app/progress_line.h"
#include "app/song_audio.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/program_name.h"
#include "platform/signal_cleanup.h"
#include "platform/video_file.h"
#include "platform/video_source.h"
#include "player/audio_clock.h"
#include "player/song_feed.h"

namespace app {
namespace {

// One input file: what its tags claim (info) beside what its container really holds (stream).
// readPart fills both and compares them.
struct JoinPart {
  std::string path;
  PartInfo info;
  platform::VideoSourceInfo stream;
};

const char* lineBreak() { return platform::stderrIsTerminal() ? "\n" : ""; }

// Returns false so that a check can report and give up in one statement; the caller turns that
// into kUsageError.
bool refuse(const std::string& message) {
  std::fprintf(stderr, "%s%s: --join: %s\n", lineBreak(), platform::programName(), message.c_str());
  return false;
}

// For failures once the parts have passed their checks. It does not return, so anything that needs
// cleaning up must be dealt with before the call.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s%s: --join: %s\n", lineBreak(), platform::programName(), message.c_str());
  platform::exitProcess(kRunFailure);
}

// The part's metadata, and its picture stream as the metadata describes it.
bool readPart(const std::string& path, JoinPart* part) {
  part->path = path;
  std::string error;
  platform::VideoSource* source = platform::openVideoSource(path, &part->stream, &error);
  if (!source) return refuse(path + ": " + error);
  // Only the stream description is kept. Each part is opened again when its packets are read, so a
  // long list of parts does not hold that many files open.
  platform::closeVideoSource(source);
  if (!readPartTags(part->stream.tags, &part->info, &error)) return refuse(path + ": " + error);
  const PartInfo& info = part->info;
  const platform::VideoSourceInfo& s = part->stream;
  const char* codec = info.lossless ? "ffv1" : "h264";
  // Sound is refused too, because parts are captured without the song and the join adds it once
  // for the whole span.
  if (s.codec != codec || s.width != info.width || s.height != info.height || s.hasAudio)
    return refuse(path + ": its picture stream (" + s.codec + " " + std::to_string(s.width) + "x" +
                  std::to_string(s.height) + (s.hasAudio ? ", with sound" : "") + ") does not match its metadata (" +
                  codec + " " + std::to_string(info.width) + "x" + std::to_string(info.height) + ")");
  return true;
}

// One capture's parts: equal settings, each part once, each holding its frames.
bool checkSet(const std::vector<JoinPart>& parts) {
  const JoinPart& model = parts.front();
  const int count = model.info.parts;
  // Slot 0 stays unused, as parts count from 1. Indexing by p.info.index is in bounds only because
  // the settings comparison below comes first: it proves that p has the same part count, and
  // parsePartText has already held the index to that count.
  std::vector<const JoinPart*> byIndex(count + 1, nullptr);
  for (const JoinPart& p : parts) {
    const Tags settings = partSettings(p.info), modelSettings = partSettings(model.info);
    for (size_t k = 0; k < settings.size(); ++k)
      if (settings[k].second != modelSettings[k].second)
        return refuse(p.path + " is a part of another capture: its " + settings[k].first + " is " + settings[k].second +
                      ", " + model.path + "'s " + modelSettings[k].second);
    const int i = p.info.index;
    const std::string name = "part " + std::to_string(i) + "/" + std::to_string(count);
    if (byIndex[i]) return refuse(name + " is given twice: " + byIndex[i]->path + " and " + p.path);
    byIndex[i] = &p;
    // The claimed range must be the one partRange gives: of 10 frames, part 2/3 must say first 3
    // and count 3. Together with the test for missing parts this leaves neither gaps nor overlaps.
    const PartRange range = partRange(p.info.spanPictures, i, count);
    if (p.info.first != range.first || p.info.count != range.count)
      return refuse(p.path + ": its metadata says frames " + std::to_string(p.info.first) + " to " +
                    std::to_string(p.info.first + p.info.count - 1) + ", but " + name + " of " +
                    std::to_string(p.info.spanPictures) + " frames is " + std::to_string(range.first) + " to " +
                    std::to_string(range.first + range.count - 1));
    // The packets go into a single stream without being encoded again, so one codec setup has to
    // fit them all.
    if (p.stream.codecSetup != model.stream.codecSetup)
      return refuse(p.path + " was encoded with other codec parameters than " + model.path);
  }
  // Gathers every missing number for one message: with only parts 1 and 4 of 4 given it reads
  // "parts 2, 3 of 4 are missing".
  std::string missing;
  int missingCount = 0;
  for (int i = 1; i <= count; ++i)
    if (!byIndex[i]) missing += (missingCount++ ? ", " : "") + std::to_string(i);
  if (missingCount)
    return refuse((missingCount == 1 ? "part " : "parts ") + missing + " of " + std::to_string(count) +
                  (missingCount == 1 ? " is" : " are") + " missing");
  return true;
}

// Reads every picture packet of the part: exactly frames 0..count-1, once each, a key frame first.
bool checkFrames(const JoinPart& part, ProgressLine* progress, int64_t* checked) {
  std::string error;
  platform::VideoSourceInfo ignored;
  platform::VideoSource* source = platform::openVideoSource(part.path, &ignored, &error);
  if (!source) return refuse(part.path + ": " + error);
  // One flag per frame, because packets may arrive out of display order: with a count of 3, frames
  // 0, 2, 1 pass and 0, 1, 1 do not.
  std::vector<bool> seen(part.info.count, false);
  int64_t packets = 0;
  bool inRange = true;
  int result = 0;
  platform::VideoPacketInfo packet;
  while ((result = platform::readVideoPacket(source, part.info.fps, &packet, &error)) == 1) {
    // Once joined, this packet follows another part's pictures, so it must be decodable without
    // them.
    if (packets == 0 && !packet.key) {
      platform::closeVideoSource(source);
      return refuse(part.path + " does not start with a key frame");
    }
    // The range tests come before the lookup in `seen`, which would otherwise be read out of
    // bounds. After a bad number inRange stays false, but reading goes on so that the message can
    // give the full packet count.
    if (packet.frame < 0 || packet.frame >= part.info.count || seen[packet.frame]) inRange = false;
    if (inRange) seen[packet.frame] = true;
    ++packets;
    // Capped, since a part with surplus packets would push the count past the total.
    updateProgress(*progress, std::min(++*checked, progress->total));
  }
  platform::closeVideoSource(source);
  if (result < 0) return refuse(part.path + " " + error);
  // The right number of packets, all in range and without repeats, means that every frame is there
  // exactly once.
  if (packets != part.info.count || !inRange)
    return refuse(part.path + " holds " + std::to_string(packets) + " frames" +
                  (inRange ? "" : " not numbered 0 to " + std::to_string(part.info.count - 1)) +
                  ", its metadata says " + std::to_string(part.info.count) + " (a truncated or damaged part?)");
  return true;
}

// Runs from cheap to costly: tags and set first, then output name and song, while the packets are
// left to checkFrames. On success the parts are in index order.
bool parseJoin(const Args& args, std::vector<JoinPart>* parts, std::shared_ptr<synth::SongBlock>* song) {
  const std::vector<std::string>& list = args.lists.at("--join");
  if (list.size() < 2) {
    usageError("--join", "needs the output file and at least one part");
    return false;
  }
  for (size_t i = 1; i < list.size(); ++i) {
    // Tested before anything is created: a file that is being read as a part must not also be the
    // one written.
    if (list[i] == list[0] || platform::sameFile(list[i], list[0]))
      return refuse("the output '" + list[0] + "' is one of the parts");
    parts->emplace_back();
    if (!readPart(list[i], &parts->back())) return false;
  }
  if (!checkSet(*parts)) return false;
  // Has to follow checkSet, which establishes that the first part's codec, and so the file
  // extension, holds for all of them.
  if (!checkOutputPath(args, "--join", parts->front().info.lossless ? ".mkv" : ".mp4")) return false;
  if (!loadSongFlag(args, song)) return false;
  const synth::SongBlock block = *song ? **song : synth::builtinSong();
  const PartInfo& model = parts->front().info;
  if (songFingerprint(block.bytes) != model.song)
    return refuse("the parts were drawn for another song (" + model.song +
                  "): give --join the --song the parts were made with");
  // Recounts the span with this song's tempo: beats 0 to 6 at 120 bpm last 3 s, which at 30 fps is
  // 90 pictures.
  const int64_t pictures = makeCaptureSpan(model.fromBeat, model.toBeat, model.fps, block.header().bpm).pictureCount;
  if (pictures != model.spanPictures)
    return refuse("the span has " + std::to_string(pictures) + " frames, the parts' metadata says " +
                  std::to_string(model.spanPictures));
  // The copy loop depends on this order, and the indices are already known to be 1 to N without
  // repeats.
  std::sort(parts->begin(), parts->end(),
            [](const JoinPart& a, const JoinPart& b) { return a.info.index < b.info.index; });
  return true;
}

}  // namespace

int runJoin(const Args& args) {
  std::vector<JoinPart> parts;
  std::shared_ptr<synth::SongBlock> song;
  if (!parseJoin(args, &parts, &song)) return kUsageError;
  const PartInfo& model = parts.front().info;
  const bool terminal = platform::stderrIsTerminal();
  {
    ProgressLine check = startProgress(model.spanPictures, terminal, "checking parts");
    int64_t checked = 0;
    // All parts are read through before the output is opened, so a damaged last part costs no
    // half-written file.
    for (const JoinPart& part : parts)
      if (!checkFrames(part, &check, &checked)) return kUsageError;
  }

  const int64_t startNs = player::steadyNowNs();
  platform::VideoFileSettings settings;
  settings.path = args.lists.at("--join").front();
  settings.width = model.width;
  settings.height = model.height;
  settings.fps = model.fps;
  settings.lossless = model.lossless;
  settings.crf = model.crf;
  std::string error;
  if (const std::string missing = platform::videoEncodersMissing(model.lossless); !missing.empty()) fail(missing);
  platform::VideoSourceInfo ignored;
  // The output is set up from an open part, so the first one is opened here and the copy loop
  // carries on with this same source.
  platform::VideoSource* source = platform::openVideoSource(parts.front().path, &ignored, &error);
  if (!source) fail(parts.front().path + ": " + error);
  // The file is created before the song starts, so that one that cannot be fails at once.
  platform::VideoFile* file = platform::openCopyVideoFile(settings, source, &error);
  if (!file) {
    // Still reported as a usage error, like the refusals before it, as nothing has been copied
    // yet.
    refuse(error);
    return kUsageError;
  }
  platform::testSignalPoint("start");
  int64_t renderStartNs = 0;
  const player::SongFeed feed = player::startSong(song.get(), &renderStartNs);
  // The same calculation as in parseJoin, now with the tempo of the song that is playing; it also
  // gives the sample where the sound starts and its length.
  const CaptureSpan span = makeCaptureSpan(model.fromBeat, model.toBeat, model.fps, feed.tempo);
  const SongAudio audio{feed.frames, feed.totalFrames, feed.rendered, span.firstSample};

  ProgressLine progress = startProgress(span.pictureCount, terminal, "join");
  int64_t copied = 0, audioWritten = 0, songWaitNs = 0, shown = 0;  // shown: frames whose start has been passed
  for (const JoinPart& part : parts) {
    // Null except on the first pass, where the source opened above is still waiting to be read.
    if (!source) source = platform::openVideoSource(part.path, &ignored, &error);
    if (!source) break;
    platform::VideoPacketInfo packet;
    int result = 0;
    while ((result = platform::readVideoPacket(source, model.fps, &packet, &error)) == 1) {
      // Shifts the part's own numbering to the span's: in a part whose first frame is 3, frame 0
      // becomes picture 3.
      if (!platform::copyVideoPacket(file, source, part.info.first, &error)) break;
      // The sound runs up to the end of the latest picture written (packets come in decoding order).
      shown = std::max(shown, std::min(part.info.first + packet.frame + 1, span.pictureCount));
      // Because `shown` never goes back, packets for frames 0, 2, 1 ask for sound up to the end of
      // pictures 1, 3 and 3. At 30 fps three pictures reach audio frame 4410.
      if (!writeSongAudio(file, audio, audioBefore(span, shown), &audioWritten, &songWaitNs, &error)) break;
      updateProgress(progress, ++copied);
      if (copied == span.pictureCount / 2) platform::testSignalPoint("work");
    }
    platform::closeVideoSource(source);
    source = nullptr;
    // 0 is the normal end of a part. A negative result is a read error, which needs the path
    // added; 1 means that the copy or the sound failed and broke out of the inner loop.
    if (result != 0) {
      if (result < 0) error = part.path + " " + error;
      break;
    }
  }
  // The files were closed after checkFrames and opened again here, so their packets are counted
  // once more.
  if (error.empty() && copied != span.pictureCount) error = "the parts changed while they were joined";
  // Makes sure the sound reaches the end of the span; audioBefore at the last picture's end gives
  // this same number of audio frames.
  if (error.empty()) writeSongAudio(file, audio, span.audioFrames, &audioWritten, &songWaitNs, &error);
  if (!error.empty()) {
    // Must come before fail, which ends the process and would leave the unfinished output
    // undiscarded.
    platform::discardVideoFile(file);
    fail(error);
  }
  if (!platform::finishVideoFile(file, &error)) fail(error);
  const double wall = static_cast<double>(player::steadyNowNs() - startNs) * 1e-9;
  std::fprintf(stderr, "wrote %s: %lld frames at %d fps (%.2f s) from %zu parts in %.1f s\n", settings.path.c_str(),
               static_cast<long long>(span.pictureCount), span.fps, static_cast<double>(span.pictureCount) / span.fps,
               parts.size(), wall);
  platform::exitProcess(0);
}

}  // namespace app
