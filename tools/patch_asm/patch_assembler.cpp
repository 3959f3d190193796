// Placement, constant pooling and checks of the patch assembler.
#include "tools/patch_asm/patch_assembler.h"

#include <cstring>
#include <map>
#include <sstream>

#include "synth/flag_fields.h"
#include "synth/patch_graph.h"
#include "tools/patch_asm/patch_parser.h"

namespace patch_asm {

namespace {

using synth::kNodeTypeInfo;

// Turns patch source into one array of 16-bit words: nodes first, then mono constants, then stereo
// constants. assemblePatch parses the text and hands the nodes to Assembler, which indexes names,
// checks nodes, places them, pools constants and writes the words, in that order. Each phase
// relies on what the earlier ones established, so run() stops at the points where errors have been
// collected. Within a phase, several errors can be gathered for one report. The format functions
// turn errors and counts into text.
constexpr uint32_t kMaxWords = 0x10000;  // word indexes are 16 bits

// A node is one header word, one word per input and its parameter words, so two inputs and one
// parameter word take 4 words. emit() writes the same layout, and the two must agree or nodes
// would overlap.
uint32_t nodeSize(const NodeDecl& d) {
  return 1 + static_cast<uint32_t>(d.inputs.size()) + kNodeTypeInfo[d.type].paramWords;
}

std::string typeName(int type) { return kNodeTypeInfo[type].name; }

// Constants are keyed by their bits rather than by float comparison, so 0.0 and -0.0 stay separate
// entries and a NaN could not upset the map's ordering.
uint32_t floatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

class Assembler {
 public:
  Assembler(std::vector<NodeDecl> nodes, uint32_t fixedConstBase, AssembledPatch& out)
      : nodes_(std::move(nodes)), fixedConstBase_(fixedConstBase), out_(out) {}

  // Node checks run even after duplicate names, so both kinds of error appear together. Placement
  // has to wait for clean checks, because inputWord() later looks up names without testing that
  // they exist.
  void run() {
    indexNames();
    for (const NodeDecl& d : nodes_) checkNode(d);
    if (!out_.errors.empty()) return;
    place();
    if (!out_.errors.empty()) return;
    poolConstants();
    if (!out_.errors.empty()) return;
    emit();
  }

 private:
  void error(int line, std::string message) { out_.errors.push_back({line, std::move(message)}); }

  void indexNames() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
      // emplace keeps the first entry, so a repeated name is reported against its first definition
      // and references resolve to that one.
      auto [it, fresh] = byName_.emplace(nodes_[i].name, i);
      if (!fresh) {
        error(nodes_[i].line,
              "node '" + nodes_[i].name + "' already defined at line " + std::to_string(nodes_[it->second].line));
      }
    }
  }

  const NodeDecl* resolve(const InputRef& ref) const {
    auto it = byName_.find(ref.name);
    return it == byName_.end() ? nullptr : &nodes_[it->second];
  }

  // Checks one node against its type and its inputs, adding errors without stopping. It needs the
  // complete name index, since an input may name a node declared further down.
  void checkNode(const NodeDecl& d) {
    const auto& info = kNodeTypeInfo[d.type];
    const int n = static_cast<int>(d.inputs.size());
    if (n > synth::kMaxInputs) {
      error(d.line, "'" + d.name + "' has " + std::to_string(n) + " inputs; a node takes at most 16");
    } else if (info.inputs == synth::kAnyInputs ? n < 1 : n != info.inputs) {
      std::string want = info.inputs == synth::kAnyInputs ? "1 to 16" : std::to_string(info.inputs);
      error(d.line, typeName(d.type) + " '" + d.name + "' takes " + want + " inputs, not " + std::to_string(n));
    }
    // params[0] is consulted only for types that have parameter words; the voice check below
    // passes 0 for the others.
    if (info.paramWords > 0) {
      if (const char* problem = synth::checkFlagWord(d.type, d.params[0])) {
        error(d.line, typeName(d.type) + " '" + d.name + "': " + problem);
      }
    }
    if (d.global && synth::readsCurrentVoice(d.type, info.paramWords > 0 ? d.params[0] : 0)) {
      error(d.line, "global " + typeName(d.type) + " '" + d.name + "' reads the current voice; make it per-voice");
    }
    for (int k = 0; k < n; ++k) {
      const InputRef& ref = d.inputs[k];
      // An empty name marks a constant input. It has no node to resolve, and is refused only where
      // a node is required: input 0 of a VoiceManager or a Sampler.
      if (ref.name.empty()) {
        if (d.type == synth::kVoiceManager && k == 0) {
          error(d.line, "input 0 of VoiceManager '" + d.name + "' must name the voice template root");
        }
        if (d.type == synth::kSampler && k == 0)
          error(d.line, "input 0 of Sampler '" + d.name + "' must be a SampleSelect");
        continue;
      }
      const NodeDecl* in = resolve(ref);
      if (in == nullptr) {
        error(d.line, "input " + std::to_string(k) + " of '" + d.name + "' names nothing: '" + ref.name + "'");
        continue;
      }
      // Input 0 of a VoiceManager reverses the usual rule: it must name a per-voice node even when
      // the manager is global. Any other input of a global node must be global, while a per-voice
      // node may read both kinds.
      const bool templateSlot = d.type == synth::kVoiceManager && k == 0;
      if (templateSlot && in->global) {
        error(d.line,
              "input 0 of VoiceManager '" + d.name + "' must be a per-voice node, '" + in->name + "' is global");
      } else if (!templateSlot && d.global && !in->global) {
        error(d.line, "global node '" + d.name + "' cannot read per-voice node '" + in->name + "'");
      }
      if (d.type == synth::kSampler && k == 0 && in->type != synth::kSampleSelect) {
        error(d.line, "input 0 of Sampler '" + d.name + "' must be a SampleSelect");
      }
    }
    checkFixedRole(d);
  }

  void checkFixedRole(const NodeDecl& d) {
    // Free nodes and nodes at an explicit word have no engine role, so only root, wake and mixer
    // positions are held to the rules below.
    if (d.position == PositionKind::kFree || d.position == PositionKind::kWord) return;
    if (!d.global) error(d.line, "'" + d.name + "' at a fixed engine position must be global");
    if (d.position == PositionKind::kWake && d.type != synth::kWake) {
      error(d.line, "wake position of instrument " + std::to_string(d.positionValue) + " needs a Wake node");
    }
    if (d.position == PositionKind::kMixer) {
      if (kNodeTypeInfo[d.type].paramWords != 0) error(d.line, "an instrument mixer has no parameter words");
      for (const InputRef& ref : d.inputs) {
        // Constants and unresolved names both become null here and fail like a node of the wrong
        // type. The break limits this to one error per mixer.
        const NodeDecl* in = ref.name.empty() ? nullptr : resolve(ref);
        if (in == nullptr || in->type != synth::kVoiceManager) {
          error(d.line, "every input of instrument mixer '" + d.name + "' must be a VoiceManager");
          break;
        }
      }
    }
  }

  // Fixed positions first (root, wake nodes, mixers back to back from word 51,
  // explicit words), then every other node first-fit in source order.
  void place() {
    // UINT32_MAX marks a node without an address, which is how the later loops tell fixed nodes
    // from free ones.
    address_.assign(nodes_.size(), UINT32_MAX);
    // Ordered by instrument number, so mixers are laid out by instrument whatever their order in
    // the source.
    std::map<uint32_t, size_t> mixers;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const NodeDecl& d = nodes_[i];
      if (d.position == PositionKind::kRoot) address_[i] = synth::kRootWord;
      if (d.position == PositionKind::kWake) address_[i] = synth::wakeWord(static_cast<int>(d.positionValue));
      if (d.position == PositionKind::kWord) address_[i] = d.positionValue;
      if (d.position == PositionKind::kMixer) {
        if (!mixers.emplace(d.positionValue, i).second) {
          error(d.line, "instrument " + std::to_string(d.positionValue) + " already has a mixer");
        }
      }
    }
    uint32_t mixerWord = synth::kFirstMixerWord;
    uint32_t expected = 0;
    for (auto [instrument, i] : mixers) {
      // Each mixer's address depends on the sizes of those before it, so a gap in the numbering is
      // an error: with mixers 0 and 2, expected is 1 when 2 arrives. Instrument 0 always sorts
      // first and matches, so instrument - 1 cannot wrap below zero.
      if (instrument != expected) {
        error(nodes_[i].line, "mixer " + std::to_string(instrument) + " needs the mixers of instruments 0 to " +
                                  std::to_string(instrument - 1) + " before it");
        return;
      }
      address_[i] = mixerWord;
      // A mixer with three inputs and no parameter words takes 4 words, so the next one starts 4
      // words later.
      mixerWord += nodeSize(nodes_[i]);
      ++expected;
    }
    if (!byName_.empty() && !hasRoot()) error(1, "no node at @root: word 0 must be the root");
    // All fixed nodes claim their words before any free node is placed; otherwise a free node
    // could take a word that a fixed one needs.
    for (size_t i = 0; i < nodes_.size(); ++i) {
      if (address_[i] != UINT32_MAX) claim(i, address_[i]);
    }
    // The cursor only moves forward, so free nodes get rising addresses in source order. If a
    // 4-word node skips a 3-word gap, a later 2-word node does not go back to it.
    uint32_t cursor = 0;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      if (address_[i] != UINT32_MAX) continue;
      const uint32_t size = nodeSize(nodes_[i]);
      while (!isFree(cursor, size)) ++cursor;
      address_[i] = cursor;
      claim(i, cursor);
    }
  }

  bool hasRoot() const {
    for (const NodeDecl& d : nodes_) {
      if (d.position == PositionKind::kRoot) return true;
    }
    return false;
  }

  // Words past the end of owner_ count as free, so the search in place() ends at the latest just
  // after the last claimed word.
  bool isFree(uint32_t at, uint32_t size) const {
    for (uint32_t w = at; w < at + size; ++w) {
      if (w < owner_.size() && owner_[w] != SIZE_MAX) return false;
    }
    return true;
  }

  // Records node i as owner of its words, or reports the first conflict and returns. Some words
  // may already be claimed by then, which does no harm because run() stops before using them.
  void claim(size_t i, uint32_t at) {
    const uint32_t size = nodeSize(nodes_[i]);
    if (at + size > kMaxWords) {
      error(nodes_[i].line, "'" + nodes_[i].name + "' would end beyond word 65535");
      return;
    }
    // Grows only as far as a node needs, so owner_.size() is one past the last node word;
    // poolConstants() starts the pool there.
    if (owner_.size() < at + size) owner_.resize(at + size, SIZE_MAX);
    for (uint32_t w = at; w < at + size; ++w) {
      if (owner_[w] != SIZE_MAX && owner_[w] != i) {
        const NodeDecl& other = nodes_[owner_[w]];
        error(nodes_[i].line, "'" + nodes_[i].name + "' at word " + std::to_string(at) + " overlaps '" + other.name +
                                  "' (line " + std::to_string(other.line) + ")");
        return;
      }
      owner_[w] = i;
    }
  }

  // Identical constants share one entry; a pair with equal lanes is mono.
  // With `constants @N` the pool starts at N and the words between the last
  // node and N stay zero (the builder reaches nodes only through references).
  void poolConstants() {
    out_.constBase = static_cast<uint32_t>(owner_.size());
    if (fixedConstBase_ != 0) {
      if (out_.constBase > fixedConstBase_) {
        error(nodes_.back().line, "the nodes need " + std::to_string(out_.constBase) +
                                      " words; the constant pool is fixed at word " + std::to_string(fixedConstBase_));
        return;
      }
      out_.constBase = fixedConstBase_;
    }
    for (const NodeDecl& d : nodes_) {
      for (const InputRef& ref : d.inputs) {
        if (!ref.name.empty()) continue;
        if (!ref.stereo) {
          // The map value is the entry's position in monoOrder_, taken before the push. The two
          // must grow together, since inputWord() computes addresses from the map and emit()
          // writes from the vector.
          if (monoIndex_.emplace(floatBits(ref.left), monoOrder_.size()).second) monoOrder_.push_back(ref.left);
        } else {
          auto key = std::pair{floatBits(ref.left), floatBits(ref.right)};
          if (stereoIndex_.emplace(key, stereoOrder_.size()).second) stereoOrder_.push_back(key);
        }
      }
    }
    // A mono constant takes 2 words and a stereo pair 4. With the pool at 100, three mono and two
    // stereo constants put stereoBase at 106 and the total at 114.
    out_.stereoBase = out_.constBase + 2 * static_cast<uint32_t>(monoOrder_.size());
    const uint64_t total = out_.stereoBase + 4ull * stereoOrder_.size();
    if (total > kMaxWords) {
      error(nodes_.empty() ? 1 : nodes_.back().line,
            "the patch needs " + std::to_string(total) + " words; word indexes are 16 bits (at most 65536)");
    }
  }

  // Gives the word index stored for an input, whether it refers to a node or a constant. The at()
  // calls rely on checkNode() having resolved every name and poolConstants() having entered every
  // constant.
  uint32_t inputWord(const InputRef& ref) const {
    if (!ref.name.empty()) return address_[byName_.at(ref.name)];
    if (!ref.stereo) return out_.constBase + 2 * static_cast<uint32_t>(monoIndex_.at(floatBits(ref.left)));
    auto key = std::pair{floatBits(ref.left), floatBits(ref.right)};
    return out_.stereoBase + 4 * static_cast<uint32_t>(stereoIndex_.at(key));
  }

  void emit() {
    const uint32_t total = out_.stereoBase + 4 * static_cast<uint32_t>(stereoOrder_.size());
    // Starts from zeros, so gaps between nodes and padding before a fixed pool need no further
    // writing.
    out_.words.assign(total, 0);
    PatchSummary& s = out_.summary;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const NodeDecl& d = nodes_[i];
      const uint32_t at = address_[i];
      const int n = static_cast<int>(d.inputs.size());
      out_.words[at] = synth::makeHeader(d.global, n, d.type);
      for (int k = 0; k < n; ++k) out_.words[at + 1 + k] = static_cast<uint16_t>(inputWord(d.inputs[k]));
      for (int p = 0; p < kNodeTypeInfo[d.type].paramWords; ++p) out_.words[at + 1 + n + p] = d.params[p];
      ++s.nodesByType[d.type];
      ++(d.global ? s.globalNodes : s.perVoiceNodes);
      out_.nodeWords.emplace_back(d.name, at);
    }
    // The low half goes first: 1.0f, with bits 0x3F800000, is stored as 0x0000 then 0x3F80.
    auto putFloat = [&](uint32_t at, uint32_t bits) {
      out_.words[at] = static_cast<uint16_t>(bits & 0xFFFF);
      out_.words[at + 1] = static_cast<uint16_t>(bits >> 16);
    };
    for (size_t i = 0; i < monoOrder_.size(); ++i) {
      putFloat(out_.constBase + 2 * static_cast<uint32_t>(i), floatBits(monoOrder_[i]));
    }
    for (size_t i = 0; i < stereoOrder_.size(); ++i) {
      putFloat(out_.stereoBase + 4 * static_cast<uint32_t>(i), stereoOrder_[i].first);
      putFloat(out_.stereoBase + 4 * static_cast<uint32_t>(i) + 2, stereoOrder_[i].second);
    }
    s.monoConstants = static_cast<int>(monoOrder_.size());
    s.stereoConstants = static_cast<int>(stereoOrder_.size());
    s.nodeWords = out_.constBase;
    // Unused words are those between the last node and a fixed pool, plus the gaps between nodes.
    // With node words ending at 90, the pool at 100 and 4 gap words, that gives 14.
    s.paddingWords = out_.constBase - static_cast<uint32_t>(owner_.size());
    for (size_t owner : owner_) s.paddingWords += owner == SIZE_MAX ? 1 : 0;
    s.totalWords = total;
  }

  // byName_, address_ and owner_ all refer to nodes by index here, so the order must not change
  // after indexNames().
  std::vector<NodeDecl> nodes_;
  uint32_t fixedConstBase_;  // 0 = constants right after the last node word
  AssembledPatch& out_;
  std::map<std::string, size_t> byName_;
  std::vector<uint32_t> address_;
  std::vector<size_t> owner_;  // node owning each word; SIZE_MAX = gap
  std::map<uint32_t, size_t> monoIndex_;
  std::vector<float> monoOrder_;
  std::map<std::pair<uint32_t, uint32_t>, size_t> stereoIndex_;
  std::vector<std::pair<uint32_t, uint32_t>> stereoOrder_;
};

}  // namespace

// Errors come back in the result rather than as a failure value, so a caller must see that errors
// is empty before using words. An empty patch is refused here, so Assembler gets at least one
// node.
AssembledPatch assemblePatch(std::string_view source) {
  AssembledPatch out;
  uint32_t fixedConstBase = 0;
  std::vector<NodeDecl> nodes = parsePatch(source, out.errors, &fixedConstBase);
  if (!out.errors.empty()) return out;
  if (nodes.empty()) {
    out.errors.push_back({1, "the patch has no nodes"});
    return out;
  }
  Assembler(std::move(nodes), fixedConstBase, out).run();
  return out;
}

std::string formatErrors(std::string_view fileName, const std::vector<AsmError>& errors) {
  std::ostringstream s;
  for (const AsmError& e : errors) s << fileName << ':' << e.line << ": " << e.message << '\n';
  return s.str();
}

std::string formatSummary(const PatchSummary& summary) {
  std::ostringstream s;
  s << "words: " << summary.totalWords << " (nodes 0.." << summary.nodeWords - 1 << ", constants from "
    << summary.nodeWords << ", " << summary.paddingWords << " unused)\n";
  s << "nodes: " << summary.globalNodes + summary.perVoiceNodes << " (" << summary.globalNodes << " global, "
    << summary.perVoiceNodes << " per-voice)\n";
  s << "constants: " << summary.monoConstants << " mono, " << summary.stereoConstants << " stereo\n";
  s << "by type:";
  int column = 0;
  for (int t = 0; t < synth::kNodeTypeCount; ++t) {
    if (summary.nodesByType[t] == 0) continue;
    // column counts only the types printed, so a new row starts after every four of them; five
    // types give rows of four and one.
    s << (column++ % 4 == 0 ? "\n  " : "  ") << kNodeTypeInfo[t].name << ' ' << summary.nodesByType[t];
  }
  s << '\n';
  return s.str();
}

}  // namespace patch_asm
