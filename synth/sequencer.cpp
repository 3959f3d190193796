// Track walk and event delivery (render thread only).
#include "synth/sequencer.h"

#include <cstring>

#include "synth/dsp_math.h"
#include "synth/graph_builder.h"
#include "synth/nodes/simple_nodes.h"
#include "synth/song.h"
#include "synth/voice_manager.h"

namespace synth {

namespace {

// Once per block, runSequencerBlock rewinds the cursor and repeats sequencerStep until the end
// word; each step passes one track's due events through deliverEvent to the note queues or
// controllerValues. All of them share the state below, so resetSequencer has to run before the
// first block, on a song that decodeSong has already decoded. streamStart points into that song's
// bytes, so the block must stay alive and unmoved while it plays.
const uint8_t* streamStart;
const uint8_t* trackCursor;
uint32_t samplesPerTick;
uint32_t trackProgress[kMaxTracks];
uint32_t trackNextTime[kMaxTracks];
int32_t noteControllerLast[kInstrumentCount][kControllersPerInstrument - kFirstNoteGate];
uint32_t noteOnSerial;

uint32_t eventTime(const TrackEvents& track, uint32_t k) { return track.tick(k) * samplesPerTick; }

void deliverController(int a, int ctl, int dataByte) {
  // Data byte 128 means 0 here, and bytes 0..255 cover -128..127.
  const int v = ctl == 0 ? dataByte - 128 : dataByte;  // controller 0 is signed
  if (isNoteGate(ctl)) {
    int32_t& last = noteControllerLast[a][ctl - kFirstNoteGate];
    // A held gate is released before it sounds again: values 90 then 70 on controller 112 send
    // note 60 off, then on at 70. A value of 0 only releases.
    if (last != 0) deliverNoteEvent(a, noteGateNote(ctl), v, false);
    if (v != 0) deliverNoteEvent(a, noteGateNote(ctl), v, true);
    last = v;
  }
  controllerValues[a * kControllersPerInstrument + ctl] = splat(static_cast<double>(v)) / dspConst[kSevenBitScale];
}

void deliverEvent(const TrackEvents& track, uint32_t k) {
  const int a = trackInstrument(track.header);
  const int data = track.data(k);
  switch (trackKind(track.header)) {
    case kNoteOnTrack:
      deliverNoteEvent(a, data, track.velocity(k), true);
      break;
    case kControllerTrack:
      deliverController(a, trackController(track.header), data);
      break;
    default:
      deliverNoteEvent(a, data, 0, false);
      break;
  }
}

}  // namespace

void resetSequencer(const SongBlock& song) {
  streamStart = song.stream();
  trackCursor = streamStart;
  samplesPerTick = static_cast<uint32_t>(song.header().samplesPerTick);
  std::memset(trackProgress, 0, sizeof trackProgress);
  // Filling with 0xFF bytes makes every entry 0xFFFFFFFF, which sequencerStep takes as "time not
  // yet computed".
  std::memset(trackNextTime, 0xFF, sizeof trackNextTime);
  std::memset(noteControllerLast, 0, sizeof noteControllerLast);
  noteOnSerial = 0;
}

bool sequencerStep(uint32_t blockStart, int& t) {
  const TrackEvents track = trackAt(trackCursor);
  if (track.header == kEndWord) return false;
  const int n = track.count();
  uint32_t p = trackProgress[t];
  if (p < static_cast<uint32_t>(n)) {
    uint32_t time = trackNextTime[t];
    if (time == 0xFFFFFFFF) time = trackNextTime[t] = eventTime(track, p);
    // Catches up on everything due, so several events can go out in one block. Only the next event
    // is examined, so a later tick stored first holds back those behind it.
    while (time <= blockStart) {
      deliverEvent(track, p);
      trackProgress[t] = ++p;
      // Leaves before eventTime would read a tick past the track's last event.
      if (p == static_cast<uint32_t>(n)) break;
      time = trackNextTime[t] = eventTime(track, p);
    }
  }
  trackCursor = track.next();
  ++t;
  return true;
}

void runSequencerBlock(uint32_t blockStart) {
  trackCursor = streamStart;
  int track = 0;
  while (sequencerStep(blockStart, track)) {
  }
}

void deliverNoteEvent(int a, int note, int value, bool isNoteOn) {
  wake(nodeTable[wakeWord(a)]);
  const uint32_t mixer = mixerWord(activePatch, a);  // checked at start-up for every played instrument
  // Managers are tried from the last mixer input to the first, and only the first that takes the
  // note receives it.
  for (int k = headerInputCount(activePatch.words[mixer]) - 1; k >= 0; --k) {
    SynthNode* manager = nodeTable[activePatch.words[mixer + 1 + k]];
    if (!managerTakesNote(manager, note)) continue;
    if (isNoteOn) {
      queueNoteOn(manager, note, value, ++noteOnSerial);
    } else {
      queueNoteOff(manager, note);
    }
    return;
  }
}

}  // namespace synth
