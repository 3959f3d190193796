// The synthesizer's 79 stored constants, one row each in table order: the
// index names (dspConst[kOne]) and the value table are both made from this
// list. Values are exact stored doubles (most have their low 32 bits cleared,
// so they differ from the short decimal they stand for); 0.0 rows are unused.
#pragma once

// X(name, value): one row per entry, entry n on the n-th row.
#define SYNTH_DSP_CONSTANTS(X)                                                                         \
  X(kNoiseMultiplier, 0.0)              /* the integer 16007 in each lane, set as bits at expansion */ \
  X(kNoiseScale, 4.656612873077393e-10) /* 2^-31 */                                                    \
  X(kSignBit, -0.0)                                                                                    \
  X(kMinusOne, -1.0)                                                                                   \
  X(kWakeStartLevel, 0.125)                                                                            \
  X(kHalf, 0.5)                                                                                        \
  X(kThreeQuarters, 0.75) /* also the unity point of levelGain */                                      \
  X(kOne, 1.0)                                                                                         \
  X(kTwo, 2.0)                                                                                         \
  X(kFour, 4.0)                                                                                        \
  X(kEight, 8.0)                                                                                       \
  X(kTempoIndexScale, 32.0)                                                                            \
  X(kSevenBitScale, 128.0)  /* note, velocity, controller, knob x 128 */                               \
  X(kSampleScale, 32768.0)  /* 16-bit sample words */                                                  \
  X(kStepsPerDoubling, 6.0) /* level steps per doubling: 6 x log2 */                                   \
  X(kTen, 10.0)                                                                                        \
  X(kSecondsPerMinute, 60.0)                                                                           \
  X(kNote69Frequency, 440.0)                                                                           \
  X(kSinCorrection, 0.22499990463256836)                                                               \
  X(kOneFifth, 0.19999992847442627)                                                                    \
  X(kUnused20, 0.0)                                                                                    \
  X(kFineTuneScale, 0.009999997913837433)                                                              \
  X(kOneThousandth, 0.0010000001639127731)                                                             \
  X(kOneTwelfth, 0.08333331346511841) /* semitones to octaves */                                       \
  X(kSamplesPerSecond, 44100.0)                                                                        \
  X(kSlowPole, 0.9999475479125977) /* wake follower, DC blocker */                                     \
  X(kSilenceThreshold, 1.0000003385357559e-05)                                                         \
  X(kEnvelopeRateCurve, 418381.75)                                                                     \
  X(kMinusTen, -10.0)                                                                                  \
  X(kEnvelopeEndLevel, 1.52587890625e-05) /* 2^-16 */                                                  \
  X(kBelowOne, 0.997650146484375)         /* upper clamp of cutoffs, drive, feedback */                \
  X(kUnused31, 0.0)                                                                                    \
  X(kUnused32, 0.0)                                                                                    \
  X(kUnused33, 0.0)                                                                                    \
  X(kUnused34, 0.0)                                                                                    \
  X(kUnused35, 0.0)                                                                                    \
  X(kUnused36, 0.0)                                                                                    \
  X(kDynamicsTimeScale, 5644.796875)                                                                   \
  X(kReverbAllpassGain, 0.6179995536804199)                                                            \
  X(kReverbHighPassPole, 0.99432373046875)                                                             \
  X(kRoomScale, 0.28125)                                                                               \
  X(kRoomOffset, 0.703125)                                                                             \
  /* Reverb delay lengths in samples, rising; read by position. */                                     \
  X(kReverbLength0, 225.0)                                                                             \
  X(kReverbLength1, 341.0)                                                                             \
  X(kReverbLength2, 441.0)                                                                             \
  X(kReverbLength3, 556.0)                                                                             \
  X(kReverbLength4, 1116.0)                                                                            \
  X(kReverbLength5, 1188.0)                                                                            \
  X(kReverbLength6, 1277.0)                                                                            \
  X(kReverbLength7, 1356.0)                                                                            \
  X(kReverbLength8, 1422.0)                                                                            \
  X(kReverbLength9, 1491.0)                                                                            \
  X(kReverbLength10, 1557.0)                                                                           \
  X(kReverbLength11, 1617.0)                                                                           \
  X(kLongestLine, 1640.0)                                                                              \
  X(kWaveguideBase, 0.027235999703407288)                                                              \
  X(kLoopToneInput, 0.33249998092651367)                                                               \
  X(kLoopTonePole, 0.6499996185302734)                                                                 \
  X(kInverseLn2, 1.4426950408815173)                                                                   \
  X(kUnused59, 0.0)                                                                                    \
  X(kLnHundredth, -4.6051701859687455)                                                                 \
  /* fastExp2 polynomial, from f^6 down to f^0 */                                                      \
  X(kExp2F6, 0.00015465324084118492)                                                                   \
  X(kExp2F5, 0.001339529154378738)                                                                     \
  X(kExp2F4, 0.009618039911742926)                                                                     \
  X(kExp2F3, 0.05550340654008323)                                                                      \
  X(kExp2F2, 0.24022651101404335)                                                                      \
  X(kExp2F1, 0.693147200072417)                                                                        \
  X(kExp2F0, 0.9999999999708962)                                                                       \
  /* fastLog2 polynomial in s, from s^9 down to s^1 */                                                 \
  X(kLog2S9, 0.41098153827988426)                                                                      \
  X(kLog2S7, 0.4021554831706453)                                                                       \
  X(kLog2S5, 0.5775501462703687)                                                                       \
  X(kLog2S3, 0.9617878060016665)                                                                       \
  X(kLog2S1, 2.8853901278343983)                                                                       \
  X(kPi, 3.1415926535846666)                                                                           \
  X(kTwoPi, 6.283185307169333)                                                                         \
  X(kHalfPi, 1.5707963267923333) /* sine to cosine */                                                  \
  X(kFourOverPi, 1.273239544723765)                                                                    \
  X(kMinusFourOverPiSquared, -0.40528473456652137)                                                     \
  X(kDetuneFactor, 0.9958826236582974) /* between stacked oscillator voices */

namespace synth {

// Index of each stored constant (dspConst[kOne], kDspConstantValues[kPi]).
enum DspConstant : int {
// Keeps the name of a row and drops its value, so X(kHalf, 0.5) leaves just the enumerator kHalf
// with its comma. The value table in dsp_math.cpp expands the same list with a macro that keeps
// the value instead, which is why name n and value n cannot drift apart: a row moved in the list
// moves in both. The enum is unscoped, so a name converts to int by itself and serves directly as
// an array subscript. The rows named kUnused hold their places; taking out kUnused20 would move
// each later constant down by one.
#define SYNTH_DSP_CONSTANT_INDEX(name, value) name,
  // No enumerator is given a number, so counting starts at 0 and follows the rows:
  // kNoiseMultiplier is 0, kNoiseScale is 1, kOne is 7 and kDetuneFactor is 78. The name after the
  // expansion then takes the next number, which is the row count. Row 0 has to remain
  // kNoiseMultiplier, because expandDspConstants starts its loop at 1 and writes that entry
  // separately as integer bits. An ordinary constant placed in row 0 would never be copied from
  // the value table into dspConst, while the noise entry, moved further down, would still be
  // overwritten with its bits after the loop.
  SYNTH_DSP_CONSTANTS(SYNTH_DSP_CONSTANT_INDEX)
#undef SYNTH_DSP_CONSTANT_INDEX
      kDspConstantCount
};
// Valid subscripts run from 0 to 78. The count sizes both dspConst and kDspConstantValues and
// bounds the loop that fills the pairs, so those follow a longer list by themselves; this check
// makes a change in the number of rows a deliberate one, since adding or dropping a row stops the
// build until the number here is changed too. It looks at the count alone: two rows swapped, or
// one added while another is removed, still give 79. Code that uses the names follows such a move,
// but code that reaches entries by position depends on the order of the rows.
static_assert(kDspConstantCount == 79);
// kReverbLength0 is entry 42 and kReverbLength11 is entry 53, so the difference is 11 and the
// twelve lengths fill consecutive entries, reached as kReverbLength0 + i for i from 0 to 11. A row
// inserted between them would make the difference 12, and a walk by position would pick up the
// stranger as a delay length and miss the last one, 1617. Moving the whole group elsewhere in the
// list keeps the difference and passes. Only the distance between the two ends is tested, so the
// rising order of the values inside the group has to be kept by hand.
static_assert(kReverbLength11 - kReverbLength0 == 11, "the reverb walks its lengths by position");

}  // namespace synth
