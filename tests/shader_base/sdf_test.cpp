// SDF library on the driver: domain operators (cell index and folded point),
// combination operators at hand-worked points, and the primitives whose
// exact and cheap forms differ.
#include <gtest/gtest.h>

#include <cmath>

#include "shaders/string_table_names.h"
#include "tests/shader_base/probe.h"

using shbase::Vec4;

namespace {

// One GLSL expression yielding a vec4, and its first two components.
struct Case {
  const char* expression;
  float x, y;
};

// Evaluates every case in one probe and compares the first two components.
void expectCases(const std::vector<Case>& cases, float tolerance, const std::string& helpers = "") {
  std::string body = helpers + "vec4 probe(int i) {\n";
  for (size_t i = 0; i < cases.size(); ++i)
    body += "  if (i == " + std::to_string(i) + ") return " + cases[i].expression + ";\n";
  body += "  return vec4(0.0);\n}\n";
  const auto r = shbase::runProbe(testgl::entries({shaders::kTextPrelude, shaders::kTextSdfLibrary}), body,
                                  static_cast<int>(cases.size()));
  ASSERT_EQ(r.size(), cases.size());
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_NEAR(r[i][0], cases[i].x, tolerance) << cases[i].expression;
    EXPECT_NEAR(r[i][1], cases[i].y, tolerance) << cases[i].expression;
  }
}

// Helpers returning (folded p, cell index) of the domain operators.
const char* kDomainHelpers = R"(
vec4 mod1(float p, float s) { float c = pMod1(p, s); return vec4(p, c, 0, 0); }
vec4 mirror1(float p, float s) { float c = pModMirror1(p, s); return vec4(p, c, 0, 0); }
vec4 single1(float p, float s) { float c = pModSingle1(p, s); return vec4(p, c, 0, 0); }
vec4 polar(vec2 p, float n) { float c = pModPolar(p, n); return vec4(c, length(p), p); }
vec4 mirror2(vec2 p, vec2 s) { vec2 c = pModMirror2(p, s); return vec4(p, c); }
)";

}  // namespace

TEST(DomainOperators, Mod1WrapsAroundCentredCells) {
  SHBASE_REQUIRE_GL();
  // (folded p, cell index)
  expectCases({{"mod1(0.4, 1.0)", 0.4f, 0},
               {"mod1(0.6, 1.0)", -0.4f, 1},
               {"mod1(-0.6, 1.0)", 0.4f, -1},
               {"mod1(-1.4, 1.0)", -0.4f, -1},
               {"mod1(7.0, 4.0)", -1.0f, 2}},
              1e-5, kDomainHelpers);
}

TEST(DomainOperators, ModMirror1FlipsEvenCells) {
  SHBASE_REQUIRE_GL();
  expectCases({{"mirror1(0.4, 1.0)", -0.4f, 0},
               {"mirror1(0.6, 1.0)", -0.4f, 1},
               {"mirror1(1.6, 1.0)", 0.4f, 2},
               {"mirror1(-0.6, 1.0)", 0.4f, -1},
               {"mirror2(vec2(0.6, 1.6), vec2(1.0))", -0.4f, 0.4f}},  // folded x and y
              1e-5, kDomainHelpers);
}

TEST(DomainOperators, ModSingle1LeavesTheNegativeSideUnrepeated) {
  SHBASE_REQUIRE_GL();
  expectCases({{"single1(1.4, 1.0)", 0.4f, 1},
               {"single1(0.2, 1.0)", 0.2f, 0},
               {"single1(-1.4, 1.0)", -1.4f, -1},
               {"single1(-3.0, 2.0)", -3.0f, -1}},
              1e-5, kDomainHelpers);
}

TEST(DomainOperators, ModPolarGivesTheStraddlingCellOneIndex) {
  SHBASE_REQUIRE_GL();
  // Cell 0 is centred on +x. Each case: (cell index, radius kept). With four
  // cells, cell 2 straddles the -x axis; with five, -x is a cell border.
  expectCases({{"polar(vec2(2.0, 0.0), 4.0)", 0, 2},
               {"polar(vec2(0.0, 1.0), 4.0)", 1, 1},
               {"polar(vec2(0.0, -1.0), 4.0)", -1, 1},
               {"polar(vec2(-1.0, 0.01), 4.0)", 2, 1.00005f},
               {"polar(vec2(-1.0, -0.01), 4.0)", 2, 1.00005f},
               {"polar(vec2(-1.0, 0.01), 5.0)", 2, 1.00005f},
               {"polar(vec2(-1.0, -0.01), 5.0)", -2, 1.00005f}},
              1e-4, kDomainHelpers);
  // Inside a cell the point is folded onto the cell's own centre line.
  expectCases({{"polar(vec2(0.0, 1.0), 4.0).zwzw", 1, 0}, {"polar(vec2(-3.0, 0.0), 6.0).zwzw", 3, 0}}, 1e-5,
              kDomainHelpers);
}

TEST(CombinationOperators, HandWorkedValues) {
  SHBASE_REQUIRE_GL();
  const float h = std::sqrt(0.5f);
  const float round = std::sqrt(0.32f) - 0.5f;  // length((0.4, 0.4)) - r
  expectCases({{"vec4(fOpUnionChamfer(0.1, 0.1, 0.5))", -0.3f * h, -0.3f * h},
               {"vec4(fOpUnionChamfer(1.0, -1.0, 0.5))", -1, -1},
               {"vec4(fOpIntersectionChamfer(0.1, 0.1, 0.5))", 0.7f * h, 0.7f * h},
               {"vec4(fOpDifferenceChamfer(0.1, -0.1, 0.5))", 0.7f * h, 0.7f * h},
               {"vec4(fOpUnionRound(0.1, 0.1, 0.5))", -round, -round},
               {"vec4(fOpUnionRound(1.0, 2.0, 0.5))", 1, 1},
               {"vec4(fOpIntersectionRound(-0.1, -0.1, 0.5))", round, round},
               {"vec4(fOpDifferenceRound(-0.1, 0.1, 0.5))", round, round},
               {"vec4(fOpUnionStairs(0.2, 0.2, 0.5, 4.0))", -0.05f, -0.05f},
               {"vec4(fOpUnionStairs(0.3, 0.1, 0.5, 4.0))", -0.025f, -0.025f},
               {"vec4(fOpIntersectionStairs(-0.2, -0.2, 0.5, 4.0))", 0.05f, 0.05f},
               {"vec4(fOpDifferenceStairs(-0.2, 0.2, 0.5, 4.0))", 0.05f, 0.05f},
               {"vec4(fOpUnionSoft(0.1, 0.2, 0.5))", 0.02f, 0.02f},
               {"vec4(fOpUnionSoft(1.0, 2.0, 0.5))", 1, 1},
               {"vec4(fOpEngrave(0.0, 0.0, 0.1))", 0.1f * h, 0.1f * h},
               {"vec4(fOpEngrave(0.0, 1.0, 0.1))", 0, 0},
               {"vec4(fOpGroove(0.0, 0.0, 0.1, 0.2))", 0.1f, 0.1f},
               {"vec4(fOpGroove(0.0, 0.5, 0.1, 0.2))", 0, 0},
               {"vec4(fOpTongue(0.0, 0.0, 0.1, 0.2))", -0.1f, -0.1f},
               {"vec4(fOpTongue(0.0, 0.5, 0.1, 0.2))", 0, 0},
               {"vec4(fOpPipe(0.3, 0.4, 0.1))", 0.4f, 0.4f}},
              1e-5);
}

TEST(Primitives, ExactBoxCylinderAndCapsule) {
  SHBASE_REQUIRE_GL();
  expectCases(
      {{"vec4(fBox(vec3(2, 3, 0), vec3(1)), fBoxCheap(vec3(2, 3, 0), vec3(1)), 0, 0)", std::sqrt(5.0f), 2},
       {"vec4(fBox(vec3(0.5, 0, 0), vec3(1)), fBoxCheap(vec3(0.5, 0, 0), vec3(1)), 0, 0)", -0.5f, -0.5f},
       {"vec4(fBox2(vec2(-4, 0.5), vec2(1, 2)), fBox2Cheap(vec2(-4, 5), vec2(1, 2)), 0, 0)", 3, 3},
       {"vec4(fCylinder(vec3(2, 0, 0), 1.0, 1.0), fCylinder(vec3(0, -3, 0), 1.0, 1.0), 0, 0)", 1, 2},
       {"vec4(fCylinder(vec3(0.0), 1.0, 2.0), fCylinder(vec3(2, 3, 0), 1.0, 1.0), 0, 0)", -1, 2},
       {"vec4(fCapsule(vec3(0, 3, 0), 0.5, 1.0), fCapsule(vec3(0, 0, 2), 0.5, 1.0), 0, 0)", 1.5f, 1.5f},
       {"vec4(fCapsule(vec3(0, 3, 0), vec3(0, -1, 0), vec3(0, 1, 0), 0.5), fTorus(vec3(3, 0, 0), 0.5, 2.0), 0, 0)",
        1.5f, 0.5f}},
      1e-5);
}

TEST(Primitives, PolyhedraFromTheFaceNormalTable) {
  SHBASE_REQUIRE_GL();
  // Along one of its own face normals a polyhedron of radius r is |p| - r away;
  // along an axis the octahedron (normals (+-1,+-1,+-1)/sqrt 3) is 2/sqrt(3) - 1
  // away at |p| = 2, and the rounded form with exponent 8 adds 4^(1/8).
  const float s3 = std::sqrt(3.0f);
  const float icosaAxis = 2.618034f / std::sqrt(2.618034f * 2.618034f + 1);  // x of (PHI + 1, 0, 1) normalised
  expectCases(
      {{"vec4(fOctahedron(2.0 * GDFVectors[5], 1.0), fOctahedron(vec3(2, 0, 0), 1.0), 0, 0)", 1, 2 / s3 - 1},
       {"vec4(fDodecahedron(3.0 * GDFVectors[13], 1.0), fIcosahedron(3.0 * GDFVectors[9], 1.0), 0, 0)", 2, 2},
       {"vec4(fTruncatedOctahedron(vec3(0, 0, 2), 1.0), fTruncatedIcosahedron(2.0 * GDFVectors[17], 1.5), 0, 0)", 1,
        0.5f},
       {"vec4(fOctahedron(vec3(2, 0, 0), 1.0, 8.0), fIcosahedron(vec3(2, 0, 0), 1.0), 0, 0)",
        2 / s3 * std::pow(4.0f, 0.125f) - 1, 2 * icosaAxis - 1},
       {"vec4(length(GDFVectors[7]), GDFVectors[9].x, 0, 0)", 1, icosaAxis}},
      2e-5);
}
