// Program rebuilds for live shader edits: one worker thread at a time, with a
// shared context of its own past every other (the main thread builds where
// none can be had).
#include "player/live/live_shaders.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/display.h"
#include "platform/gl_api.h"
#include "platform/program_name.h"
#include "player/animation.h"
#include "player/program_builds.h"
#include "player/programs.h"
#include "player/render_targets.h"
#include "tools/embed_texts/string_table_source.h"

namespace live {
namespace {

struct BuildJob {
  std::vector<std::string> texts;  // every string-table entry
  std::vector<std::string> files;  // each entry's source file ("shaders/..."), or its name
  std::vector<int> programs;       // to build
  std::vector<std::string> sources;
  std::vector<unsigned> handles;
  std::vector<char> linked;
  std::vector<std::string> logs;
  int64_t savedNs = 0;
};

std::vector<std::string> attempted;  // per program: the source last built (good or bad)
std::vector<char> failing;           // per program: its last build failed
// The start-up's program names: never deleted, since copies of the player
// state made at start-up (the scene contexts' code warm-up) may still draw
// with them; a program built here is deleted when it is replaced.
std::vector<unsigned> startUpPrograms;
bool tableFailing = false;
int contextIndex = -2;  // the worker's shared context; -1: none, -2: not yet asked for
std::unique_ptr<BuildJob> running, waiting;
std::thread worker;
std::atomic<bool> finished{false};

void build(BuildJob& job) {
  std::vector<const char*> table;
  for (const std::string& t : job.texts) table.push_back(t.c_str());
  for (int p : job.programs) {
    bool linked = false;
    std::string log;
    job.handles.push_back(player::compileProgram(p, &linked, table.data(), &log));
    job.linked.push_back(linked);
    job.logs.push_back(log);
  }
  platform::gl.Finish();
}

void start(std::unique_ptr<BuildJob> job) {
  if (contextIndex == -2) contextIndex = platform::createOwnSharedContext();
  running = std::move(job);
  finished.store(false);
  if (contextIndex < 0) {
    build(*running);
    finished.store(true);
    return;
  }
  worker = std::thread([job = running.get(), index = contextIndex] {
    if (platform::bindSharedContext(index)) {
      build(*job);
      platform::bindSharedContext(-1);
    }
    finished.store(true, std::memory_order_release);
  });
}

std::string withoutRoot(const std::string& text, const std::string& root) {
  std::string out = text;
  const std::string prefix = root + "/";
  for (size_t at; (at = out.find(prefix)) != std::string::npos;) out.erase(at, prefix.size());
  return out;
}

// Prints the log of program p's failed build, one mapped line per error,
// skipping lines already printed for another program of this job.
void printLog(const BuildJob& job, size_t index, std::vector<std::string>* printed) {
  const int p = job.programs[index];
  std::vector<std::string> texts, files;
  for (int entry : player::programTexts(p)) {
    texts.push_back(job.texts[entry]);
    files.push_back(job.files[entry]);
  }
  const std::string& log = job.logs[index];
  if (job.handles[index] == 0 || log.empty()) {
    std::fprintf(stderr, "%s: live: program %d failed to build (no driver log)\n", platform::programName(), p);
    return;
  }
  for (size_t at = 0; at < log.size();) {
    const size_t end = std::min(log.find('\n', at), log.size());
    const std::string line = log.substr(at, end - at);
    at = end + 1;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string mapped = mapLogLine(line, texts, files);
    if (mapped == line) mapped = "program " + std::to_string(p) + ": " + line;
    if (std::find(printed->begin(), printed->end(), mapped) != printed->end()) continue;
    printed->push_back(mapped);
    std::fprintf(stderr, "%s\n", mapped.c_str());
  }
}

// Draws again, as the start-up's precalculation run draws them (section 0's
// tracks at beat 0, in list order), the sheet passes of the swapped programs
// and every later sheet pass that reads a texture one of them drew.
void redrawSheets(player::PlayerState& state, const std::vector<char>& swappedProgram) {
  std::vector<char> redrawn(player::kTextureCount, 0);
  bool ready = false;
  for (int pass : player::sheetPasses()) {
    bool redraw = swappedProgram[player::kPassTable[pass].program];
    const player::PassInputRecord& inputs = player::kPassInputs[pass];
    for (int k = 0; k < inputs.count; ++k) redraw = redraw || redrawn[inputs.textures[k][0]];
    if (!redraw) continue;
    if (!ready) {
      player::evaluateSectionTracks(state, 0, 0.0f - player::kSectionBeats[0][0]);
      player::buildFrustum(state, state.clientWidth, state.clientHeight);
      ready = true;
    }
    player::executePass(state, pass, 0, player::PassRunMode::Precalc, 0.0f, 0.0f);
    const int target = player::kPassTable[pass].target;
    for (int k = 0; k < player::renderTarget(target).drawBuffers; ++k) redrawn[player::firstTexture(target) + k] = 1;
  }
}

}  // namespace

std::string mapLogLine(const std::string& logLine, const std::vector<std::string>& texts,
                       const std::vector<std::string>& files) {
  // Mesa's form: SOURCE:LINE(COLUMN): message
  int source = 0, line = 0, column = 0, used = 0;
  if (std::sscanf(logLine.c_str(), "%d:%d(%d): %n", &source, &line, &column, &used) != 3 || used == 0 || line < 1)
    return logLine;
  int first = 1;  // the assembled line each text starts on
  for (size_t i = 0; i < texts.size(); ++i) {
    const int lines = static_cast<int>(std::count(texts[i].begin(), texts[i].end(), '\n'));
    if (line < first + lines) return files[i] + ":" + std::to_string(line - first + 1) + ": " + logLine.substr(used);
    first += lines;
  }
  return logLine;
}

void reloadShaders(const std::string& root, int64_t savedNs) {
  std::vector<texts::StringTableEntry> entries;
  std::string error;
  if (!texts::readStringTable(root + "/shaders/string_table.txt", root + "/shaders", &entries, &error)) {
    std::fprintf(stderr, "%s\n", withoutRoot(error, root).c_str());
    tableFailing = true;
    return;
  }
  tableFailing = false;
  if (attempted.empty()) {
    for (int p = 0; p < player::kProgramCount; ++p) attempted.push_back(player::programSource(p));
    failing.assign(player::kProgramCount, 0);
  }
  auto job = std::make_unique<BuildJob>();
  job->savedNs = savedNs;
  std::vector<const char*> table;
  for (const texts::StringTableEntry& e : entries) {
    job->texts.push_back(e.content);
    job->files.push_back(e.isText ? "shaders/" + e.value : e.value);
  }
  for (const std::string& t : job->texts) table.push_back(t.c_str());
  for (int p = 0; p < player::kProgramCount; ++p) {
    std::string source = player::programSource(p, table.data());
    if (source == attempted[p]) continue;
    job->programs.push_back(p);
    job->sources.push_back(std::move(source));
  }
  if (job->programs.empty()) return;
  if (running)
    waiting = std::move(job);
  else
    start(std::move(job));
}

int64_t takeShaderBuilds(player::PlayerState& state) {
  if (!running || !finished.load(std::memory_order_acquire)) return 0;
  if (worker.joinable()) worker.join();
  const BuildJob& job = *running;
  if (startUpPrograms.empty()) startUpPrograms.assign(std::begin(state.programs), std::end(state.programs));
  std::vector<char> swappedProgram(player::kProgramCount, 0);
  std::vector<std::string> printed;
  int swapped = 0;
  for (size_t i = 0; i < job.programs.size(); ++i) {
    const int p = job.programs[i];
    attempted[p] = job.sources[i];
    failing[p] = i >= job.linked.size() || !job.linked[i];
    if (failing[p]) {
      if (i < job.logs.size()) printLog(job, i, &printed);
      if (i < job.handles.size() && job.handles[i]) platform::gl.DeleteProgram(job.handles[i]);
      continue;
    }
    if (state.programs[p] != startUpPrograms[p]) platform::gl.DeleteProgram(state.programs[p]);
    state.programs[p] = job.handles[i];
    ++swapped;
    swappedProgram[p] = 1;
  }
  redrawSheets(state, swappedProgram);
  const int64_t savedNs = swapped > 0 ? job.savedNs : 0;
  running.reset();
  if (waiting) start(std::move(waiting));
  return savedNs;
}

bool shadersFailing() { return tableFailing || std::find(failing.begin(), failing.end(), 1) != failing.end(); }

bool shadersBuilding() { return running != nullptr; }

}  // namespace live
