// The track lists of the 24 sections. Sections of one scene mostly share a
// list; the lists differ where a scene adds or drops a set-piece uniform.
#include "tools/key_compiler/key_layout.h"

#include <cstring>

namespace keys {

namespace {

using List = std::vector<TrackLayout>;

// Supplies the ordered uniform list that each section's source must match. Each distinct list is
// built once at start-up, some by small builders that insert optional tracks at fixed places, and
// a table of pointers maps section numbers to lists. The parser uses the lookups to check track
// names and component counts, while the compiler walks the same lists to write records, so
// reordering entries here reorders the generated tables.
const List kDesert = {{"uOrigin", 3},       {"uAngles", 3},         {"uDronePos", 3},   {"uSharpDist", 1},
                      {"uBlurFalloff", 1},  {"uLaserIntensity", 1}, {"uLaserPitch", 1}, {"uLaserSpread", 1},
                      {"uLaserHeading", 1}, {"uLuminance", 1},      {"uSaturation", 1}, {"uWallLight", 1},
                      {"uShake", 1}};

// Takes the list by value, so kDesert keeps its 13 entries and the returned copy has 14.
List withGate(List list) {
  list.push_back({"uWallGateOpen", 1});
  return list;
}

// Initialization runs in definition order within this source file, so this must stay below kDesert
// or it would copy an unconstructed list.
const List kDesertGate = withGate(kDesert);

const List kMorphHall = {{"uMorphState", 1}, {"uBlastBeamZ", 1},  {"uBlastBeamIntensity", 1},
                         {"uOrigin", 3},     {"uAngles", 3},      {"uDronePos", 3},
                         {"uSharpDist", 1},  {"uBlurFalloff", 1}, {"uLuminance", 1},
                         {"uSaturation", 1}, {"uShake", 1}};

const List kGooGateOpen = {{"uOrigin", 3},      {"uAngles", 3},     {"uDronePos", 3},  {"uSharpDist", 1},
                           {"uBlurFalloff", 1}, {"uDroneAngle", 1}, {"uGateD", 1},     {"uGateOpen", 1},
                           {"uShake", 1},       {"uLuminance", 1},  {"uSaturation", 1}};

const List kGooFlight = {{"uOrigin", 3},     {"uAngles", 3}, {"uDronePos", 3},   {"uSharpDist", 1}, {"uBlurFalloff", 1},
                         {"uDroneAngle", 1}, {"uGateD", 1},  {"uSaturation", 1}, {"uShake", 1},     {"uLuminance", 1}};

// The grab set piece; `droneAngle` adds uDroneAngle before uGateD.
List grabList(bool droneAngle) {
  List list = {{"uGrabClaw", 1},    {"uBoat1Pos", 3},   {"uBoat0Pos", 3},   {"uGrabbedBallDist", 1},
               {"uOrigin", 3},      {"uAngles", 3},     {"uDronePos", 3},   {"uSharpDist", 1},
               {"uBlurFalloff", 1}, {"uGrabAngle2", 1}, {"uGrabAngle3", 1}, {"uGrabbedBallAttach", 1}};
  // Goes in before the tail because list position is record position: with the angle uGateD has
  // index 13 of 19 tracks, without it index 12 of 18.
  if (droneAngle) list.push_back({"uDroneAngle", 1});
  const List tail = {{"uGateD", 1},     {"uGrabAngle0", 1}, {"uShake", 1},
                     {"uLuminance", 1}, {"uGrabAngle1", 1}, {"uSaturation", 1}};
  list.insert(list.end(), tail.begin(), tail.end());
  return list;
}

const List kGrabWithAngle = grabList(true);
const List kGrabNoAngle = grabList(false);

const List kMapScreen = {{"uOrigin", 3},    {"uAngles", 3},     {"uSharpDist", 1}, {"uBlurFalloff", 1},
                         {"uLuminance", 1}, {"uSaturation", 1}, {"uShake", 1},     {"uMapMarkerProgress", 1}};

// The core sphere list; `planeY` adds uLaserPlaneY, `pitch` adds uLaserPitch.
List coreList(bool planeY, bool pitch) {
  List list = {{"uSphereGap", 1},  {"uCoreThickness", 1}, {"uLightInside", 1},   {"uDroneDissolve", 1},
               {"uCenterSize", 1}, {"uCenterMorph", 1},   {"uDarknessFactor", 1}};
  if (planeY) list.push_back({"uLaserPlaneY", 1});
  const List middle = {{"uOrigin", 3},    {"uAngles", 3},      {"uDronePos", 3},
                       {"uSharpDist", 1}, {"uBlurFalloff", 1}, {"uLaserIntensity", 1}};
  list.insert(list.end(), middle.begin(), middle.end());
  if (pitch) list.push_back({"uLaserPitch", 1});
  const List tail = {{"uDroneAngle", 1}, {"uLuminance", 1}, {"uSaturation", 1}, {"uShake", 1}, {"uWallGateOpen", 1}};
  list.insert(list.end(), tail.begin(), tail.end());
  return list;
}

const List kCore = coreList(false, false);
const List kCorePlane = coreList(true, true);
const List kCorePitch = coreList(false, true);

// Indexed by section number. The lengths of the lists, counted once per section, add up to 373, so
// a change here must keep kTrackRecordCount in step.
const List* const kSections[kSectionCount] = {
    &kDesert,      &kDesert,        &kDesert,    &kDesertGate, &kDesertGate,    &kDesertGate,
    &kMorphHall,   &kGooGateOpen,   &kGooFlight, &kGooFlight,  &kGrabWithAngle, &kGrabNoAngle,
    &kGrabNoAngle, &kGrabWithAngle, &kMapScreen, &kCore,       &kCore,          &kCore,
    &kCore,        &kCore,          &kCorePlane, &kCorePlane,  &kCorePitch,     &kCorePitch,
};

}  // namespace

// The index is not checked: callers must pass 0 to kSectionCount - 1, which the parser ensures
// before its lookups.
const std::vector<TrackLayout>& sectionLayout(int section) { return *kSections[section]; }

// Compares characters, not pointers, since the parser passes text from a source file. The result
// also indexes sectionLayout(section).
int findTrack(int section, const char* name) {
  const List& list = sectionLayout(section);
  for (size_t i = 0; i < list.size(); ++i)
    if (std::strcmp(list[i].name, name) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace keys
