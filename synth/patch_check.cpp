// Patch check run once by synthInit on the main thread.
#include "synth/patch_check.h"

#include <vector>

#include "synth/aligned_alloc.h"
#include "synth/flag_fields.h"
#include "synth/node_types.h"
#include "synth/voice_manager.h"

namespace synth {

namespace {

// Walks the patch depth first from the root and keeps the first problem it meets as the result.
// The region sizes are checked first because the walk indexes words by them, and the release bound
// comes last because it relies on headers the walk has accepted. The set of visited words ends the
// walk at shared nodes and loops, and later tells the bound check which words are reachable
// headers. A checker serves a single run, as neither the set nor the message is reset.
class PatchChecker {
 public:
  // Keeps a reference, so the patch must outlive the checker.
  explicit PatchChecker(const PatchGraph& p) : p_(p), seen_(p.wordCount, false) {}

  std::string run() {
    // Input words have 16 bits, hence the limit of 65,536 words. A nonzero constant base keeps
    // word 0 in the node region. Mono constants take 2 words and stereo ones 4: bases of 100 and
    // 106 leave mono constants at 100, 102 and 104.
    if (p_.wordCount == 0 || p_.wordCount > 0x10000 || p_.constBase == 0 || p_.constBase > p_.stereoBase ||
        p_.stereoBase > p_.wordCount || (p_.stereoBase - p_.constBase) % 2 != 0 ||
        (p_.wordCount - p_.stereoBase) % 4 != 0) {
      return "patch regions are inconsistent (words, constant base, stereo base)";
    }
    if (!headerIsGlobal(p_.words[kRootWord])) return "word 0 (the root) must be a global node";
    node(kRootWord);
    if (problem_.empty()) checkReleaseBound();
    return problem_;
  }

 private:
  std::string at(uint32_t w) const { return "patch word " + std::to_string(w) + ": "; }

  // Expects w at or above constBase, since the subtraction is unsigned; input() tests that before
  // calling.
  bool isMonoStart(uint32_t w) const { return w < p_.stereoBase && (w - p_.constBase) % 2 == 0; }
  bool isStereoStart(uint32_t w) const { return w >= p_.stereoBase && (w - p_.stereoBase) % 4 == 0; }

  void fail(std::string message) {
    // The first message wins, so callers may go on after a failure without hiding its cause.
    if (problem_.empty()) problem_ = std::move(message);
  }

  void node(uint32_t w) {
    if (!problem_.empty() || seen_[w]) return;
    // Marked before the inputs are followed, so a node that reaches itself again returns instead
    // of recursing forever.
    seen_[w] = true;
    const uint16_t header = p_.words[w];
    const int type = headerType(header);
    const int n = headerInputCount(header);
    const NodeTypeInfo* info = nodeTypeInfo(type);
    if ((header & 0x80) != 0 || info == nullptr || type == kConstant || !isTypeAvailable(type)) {
      return fail(at(w) + "node type " + std::to_string(type) + " is vacant or not built into this program");
    }
    if (n > kMaxInputs) return fail(at(w) + std::to_string(n) + " inputs; a node takes at most 16");
    if (info->inputs == kAnyInputs ? n < 1 : n != info->inputs) {
      return fail(at(w) + info->name + " with " + std::to_string(n) + " inputs");
    }
    // Must come before the flag and input words are read. A node at 90 with 3 inputs and 1
    // parameter word fills 90 to 94, so it fits a constant base of 95.
    if (w + 1 + n + info->paramWords > p_.constBase) {
      return fail(at(w) + "the node's words run into the constant pool");
    }
    const uint16_t flag = info->paramWords > 0 ? p_.words[w + 1 + n] : 0;
    if (info->paramWords > 0) {
      if (const char* bad = checkFlagWord(type, flag)) return fail(at(w) + info->name + ": " + bad);
    }
    if (headerIsGlobal(header) && readsCurrentVoice(type, flag)) {
      return fail(at(w) + "a global " + info->name + " would read the current voice; it must be per-voice");
    }
    for (int k = 0; k < n; ++k) input(w, type, k, p_.words[w + 1 + k]);
  }

  void input(uint32_t w, int type, int k, uint32_t in) {
    const std::string which = at(w) + "input " + std::to_string(k);
    if (in >= p_.wordCount) return fail(which + " points beyond the patch");
    // Input 0 of a voice manager names the graph to copy for voices. It is the one place where a
    // global node may refer to a per-voice one.
    const bool templateSlot = type == kVoiceManager && k == 0;
    if (in >= p_.constBase) {
      if (!isMonoStart(in) && !isStereoStart(in)) return fail(which + " points inside a constant");
      if (templateSlot) return fail(which + ": a voice template must be a per-voice node");
      if (type == kSampler && k == 0) return fail(which + ": a Sampler reads a SampleSelect");
      // Constants have no header or inputs, so the walk ends here.
      return;
    }
    const bool consumerGlobal = headerIsGlobal(p_.words[w]);
    const bool inputGlobal = headerIsGlobal(p_.words[in]);
    if (templateSlot && inputGlobal) return fail(which + ": a voice template must be a per-voice node");
    if (!templateSlot && consumerGlobal && !inputGlobal) {
      return fail(which + ": a global node cannot read a per-voice node");
    }
    if (type == kSampler && k == 0 && headerType(p_.words[in]) != kSampleSelect) {
      return fail(which + ": a Sampler reads a SampleSelect");
    }
    node(in);
  }

  // Blocks (node records and buffers) one voice of the template at w owns.
  int64_t voiceBlocks(uint32_t w, std::vector<bool>& counted) const {
    // Constants and global nodes are not part of a voice's own blocks. Passing counted by
    // reference makes a node shared by several inputs count once.
    if (w >= p_.constBase || headerIsGlobal(p_.words[w]) || counted[w]) return 0;
    counted[w] = true;
    const int type = headerType(p_.words[w]);
    // One block for the record and one for a buffer: ten nodes, two of them with buffers, make 12
    // blocks. A formant filter counts as having a buffer whatever its table entry says.
    int64_t blocks = 1 + (kNodeTypeInfo[type].bufferBytes > 0 || type == kFormantFilter ? 1 : 0);
    for (int k = 0; k < headerInputCount(p_.words[w]); ++k) blocks += voiceBlocks(p_.words[w + 1 + k], counted);
    return blocks;
  }

  // In one sample a manager can release, per queued note-on, one stolen voice
  // and, per slot, one ended voice: the free stack must hold all of them.
  void checkReleaseBound() {
    int64_t worst = 0;
    for (uint32_t w = 0; w < p_.constBase; ++w) {
      // Input and parameter words can look like a manager header; only visited words are known to
      // be headers.
      if (!seen_[w] || headerType(p_.words[w]) != kVoiceManager) continue;
      // Fresh for each manager, because two managers using the same template own separate voices.
      std::vector<bool> counted(p_.wordCount, false);
      const int polyphony = kMaxVoices >> managerPolyShift(p_.words[w + 6]);
      // Summed over all managers, since the render loop drains the stack only after the whole
      // frame. For example, a queue of 8 and 4 voices at 12 blocks each would add 144.
      worst += (kQueueCapacity + polyphony) * voiceBlocks(p_.words[w + 1], counted);
    }
    if (worst > kFreeStackCapacity) {
      fail("voices could release " + std::to_string(worst) + " blocks in one sample; the free stack holds " +
           std::to_string(kFreeStackCapacity));
    }
  }

  const PatchGraph& p_;
  std::vector<bool> seen_;
  std::string problem_;
};

}  // namespace

std::string checkPatch(const PatchGraph& patch) { return PatchChecker(patch).run(); }

}  // namespace synth
