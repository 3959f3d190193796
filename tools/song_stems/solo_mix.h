// Solo mix: makes the built engine play only some instruments through the
// master bus as it is, for a stem of the real song. Every instrument is still
// evaluated (so notes draw the same random values and the kick still drives
// the ducking compressor); only what the silenced ones add to the mix is
// replaced by zero. The bus after the instruments is linear in them (sums,
// fixed gains, the send bus's delay and echo, a compressor whose gain comes
// from its detector alone), so the stems add up to the mix.
// Main thread, after synthInit and before rendering.
#pragma once

#include <deque>

#include "synth/synth_node.h"

namespace song_stems {

// Bit a of `heard` keeps instrument a. Every input of a global node that reads
// the Wake node of an instrument not heard is routed through a node of `mutes`
// that evaluates the Wake node and outputs zero; a compressor's detector input
// keeps the real signal. Returns the number of inputs rerouted.
int soloInstruments(unsigned heard, std::deque<synth::SynthNode>* mutes);

}  // namespace song_stems
