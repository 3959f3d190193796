// Patch assembler: a good source becomes the expected words; each class of
// bad source is refused with its line and message.
#include "tools/patch_asm/patch_assembler.h"

#include <gtest/gtest.h>

#include <vector>

#include "synth/patch_graph.h"

namespace patch_asm {
namespace {

using synth::makeHeader;

// The expected image is built by hand from literal word positions, so a change to the placement
// rules, a field's bit position or the pool order shows up as a word mismatch.
TEST(PatchAssembler, GoodSourceRoundTripsToTheExpectedWords) {
  AssembledPatch p = assemblePatch(R"(
    # root, then one wake node and one mixer at their fixed words
    global root @root = Multiply(mix, 0.5)
    global wake0 @wake0 = Wake(mixer0, 0.5)      # shares the pooled 0.5
    global mixer0 @mixer0 = Mix(mgr)
    global mix = Mix(wake0)
    global mgr = VoiceManager(tone, (0.25, -1), 0, 0) keys=36..96 voices=16
    voice tone @60 = Oscillator(1, 0, 0, 0, 0, 1) shape=3 unison=2 pitch random
  )");
  ASSERT_TRUE(p.errors.empty()) << formatErrors("good", p.errors);
  // The pool starts right after the last node: tone at 60 takes a header, six inputs and a field
  // word, ending at 67.
  const uint32_t c = p.constBase;
  // Free nodes go first-fit in source order: mix at 6, mgr at 8.
  std::vector<uint16_t> expected(p.words.size(), 0);
  auto put = [&](uint32_t at, std::vector<uint16_t> w) {
    for (size_t i = 0; i < w.size(); ++i) expected[at + i] = w[i];
  };
  // Stops the test before the fixed positions below are written, because put does no bounds check
  // and a shifted layout would make them meaningless.
  ASSERT_EQ(c, 68u);
  // Inputs are stored as word indices: 6 is mix, and c is the pooled 0.5 that wake0 also uses.
  put(0, {makeHeader(true, 2, 0), 6, static_cast<uint16_t>(c)});
  put(3, {makeHeader(true, 2, 1), 51, static_cast<uint16_t>(c)});
  put(6, {makeHeader(true, 1, 2), 3});
  // The key range packs low key and high key into one word, 36 in the low byte and 96 in the high
  // byte. The voice count is stored as a code in the top three bits, where 16 voices is 2.
  put(8, {makeHeader(true, 4, 3), 60, static_cast<uint16_t>(p.stereoBase), static_cast<uint16_t>(c + 2),
          static_cast<uint16_t>(c + 2), 36 | (96 << 8), 2 << 13});
  put(51, {makeHeader(true, 1, 2), 8});
  // Constants 1 and 0 sit at c + 4 and c + 2, as each mono float takes two words. Shape is in the
  // low bits, unison starts at bit 8, and the two flags add 2048 and 4096.
  put(60, {makeHeader(false, 6, 7), static_cast<uint16_t>(c + 4), static_cast<uint16_t>(c + 2),
           static_cast<uint16_t>(c + 2), static_cast<uint16_t>(c + 2), static_cast<uint16_t>(c + 2),
           static_cast<uint16_t>(c + 4), 3 | (2 << 8) | 2048 | 4096});
  // Mono pool in order of first use: 0.5, 0, 1; then the stereo pair.
  put(c, {0x0000, 0x3F00, 0x0000, 0x0000, 0x0000, 0x3F80});
  // Floats are stored low word first, left lane before right: 0.25 is 0x3E800000 and -1 is
  // 0xBF800000.
  put(p.stereoBase, {0x0000, 0x3E80, 0x0000, 0xBF80});
  EXPECT_EQ(p.words, expected);
  EXPECT_EQ(p.summary.globalNodes, 5);
  EXPECT_EQ(p.summary.perVoiceNodes, 1);
  // 0.5 and the repeated zeros and ones are each pooled once, so three entries serve all the mono
  // inputs.
  EXPECT_EQ(p.summary.monoConstants, 3);
  EXPECT_EQ(p.summary.stereoConstants, 1);
}

struct BadSource {
  const char* source;
  int line;
  const char* message;
};

// Some cases depend on exact positions. Mix(1, 2, 3) fills words 0 to 3 and so meets wake0 at its
// fixed word 3; Add at 65534 needs three words and would end at 65536, one past the last index.
TEST(PatchAssembler, RefusesBadSourcesWithLineAndReason) {
  const BadSource cases[] = {
      {"global root @root = Mystery(1)", 1, "unknown node type 'Mystery'"},
      {"global root @root = Multiply(1)", 1, "takes 2 inputs, not 1"},
      {"global root @root = Mix(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1)", 1, "at most 16"},
      {"global root @root = Mix(ghost)", 1, "names nothing: 'ghost'"},
      {"global root @root = Mix(v)\nvoice v = Add(1, 2)", 1, "cannot read per-voice node 'v'"},
      {"global root @root = Mix(m)\nglobal m = VoiceManager(g, 0, 0, 0)\nglobal g = Add(1, 1)", 2,
       "must be a per-voice node"},
      {"global root @root = Mix(1, 2, 3)\nglobal w @wake0 = Wake(1, 1)", 2, "overlaps 'root'"},
      {"global root @root = Mix(1)\nglobal m @mixer1 = Mix(g)\nglobal g = VoiceManager(t, 0, 0, 0)\nvoice t = "
       "VoiceGate(1)",
       2, "needs the mixers of instruments 0"},
      {"global root @root = Mix(1)\nglobal w @wake0 = Add(1, 1)", 2, "needs a Wake node"},
      {"global root @root = Mix(c)\nglobal c = Controller(1) instrument=16", 2, "does not fit in 4 bits"},
      {"global root @root = Mix(o)\nglobal o = Oscillator(1,1,1,1,1,1) unison=7", 2, "unison field"},
      {"global root @root = Mix(b)\nglobal b = Biquad(1,1,1,1) stages=7", 2, "stage field"},
      {"global root @root = Mix(f)\nglobal f = StateVariableFilter(1,1,1) stages=5", 2, "stage field"},
      {"global root @root = Mix(f)\nglobal f = FormantFilter(1,1) row=25", 2, "vowel row"},
      {"global root @root = Mix(s)\nglobal s = Sampler(1,1,1,1,1,1,1)", 2, "must be a SampleSelect"},
      {"global root @root = Mix(s)\nglobal s = SampleSelect() sample=512", 2, "below 512"},
      {"global root @root = Mix(1)\nglobal far @65534 = Add(1, 1)", 2, "beyond word 65535"},
      {"global root @root = Mix(1)\nglobal root = Mix(1)", 2, "already defined at line 1"},
      {"global root @root = Mix(1) shape=3", 1, "has no field 'shape'"},
      {"voice root @root = Mix(1)", 1, "must be global"},
      {"global root @root = Mix(e)\nglobal e = Envelope(1,1,1,1,1)", 2, "global Envelope 'e' reads the current voice"},
      {"global root @root = Mix(g)\nglobal g = VoiceGate(1)", 2, "reads the current voice"},
      {"global root @root = Mix(o)\nglobal o = Oscillator(1,1,1,1,1,1) pitch", 2, "reads the current voice"},
      {"global root @root = Mix(b)\nglobal b = Biquad(1,1,1,1) keytrack", 2, "reads the current voice"},
      {"global root @root = Mix(d)\nglobal d = Delay(1,1) time=4", 2, "reads the current voice"},
  };
  for (const BadSource& k : cases) {
    AssembledPatch p = assemblePatch(k.source);
    // Must be an ASSERT, because the next lines read errors[0], which an empty list does not have.
    ASSERT_FALSE(p.errors.empty()) << k.source;
    // Only the first error is compared, so the assembler may report more, but the expected one has
    // to come first.
    EXPECT_EQ(p.errors[0].line, k.line) << k.source;
    EXPECT_NE(p.errors[0].message.find(k.message), std::string::npos) << k.source << "\n-> " << p.errors[0].message;
  }
}

TEST(PatchAssembler, ErrorsAreFormattedAsFileAndLine) {
  AssembledPatch p = assemblePatch("\n\nglobal root @root = Nope(1)\n");
  EXPECT_EQ(formatErrors("x.patch", p.errors), "x.patch:3: unknown node type 'Nope'\n");
}

}  // namespace
}  // namespace patch_asm
