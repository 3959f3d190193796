// app_icon: draws the program's icon for the desktop entry, the product's
// initial in the title's stroke font (read from the glyph-font shader text,
// the one definition of the glyphs) glowing on a night-blue woven tile with
// rounded, transparent corners. Deterministic: the same inputs give the same
// bytes. Usage: app_icon GLYPH_FONT.glsl LETTERS SIZE OUT.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace {

struct Point {
  float x, y;  // glyph units: x -0.5..0.5, y 0 (top) .. -1 (bottom)
};

struct GlyphFont {
  std::vector<Point> vertices;  // 12 grid points
  std::vector<int> codes;       // 7 per glyph
};

// The body of `const TYPE NAME[N] = TYPE[N]( ... );` with comments removed.
std::string arrayBody(const std::string& text, const std::string& name) {
  const size_t at = text.find(name + "[");
  if (at == std::string::npos) return "";
  const size_t open = text.find('(', at), close = text.find(");", at);
  if (open == std::string::npos || close == std::string::npos) return "";
  std::string body;
  std::istringstream lines(text.substr(open + 1, close - open - 1));
  for (std::string line; std::getline(lines, line);) body += line.substr(0, line.find("//")) + "\n";
  return body;
}

bool readFont(const std::string& path, GlyphFont* font, std::string* error) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string vertices = arrayBody(text.str(), "GLYPHVERTICES");
  const std::regex vec2(R"(vec2\(\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\))");
  for (std::sregex_iterator m(vertices.begin(), vertices.end(), vec2), end; m != end; ++m)
    font->vertices.push_back({std::stof((*m)[1]), std::stof((*m)[2])});
  const std::string codes = arrayBody(text.str(), "GLYPHINDICES");
  const std::regex number(R"(-?[0-9]+)");
  for (std::sregex_iterator m(codes.begin(), codes.end(), number), end; m != end; ++m)
    font->codes.push_back(std::stoi(m->str()));
  if (font->vertices.size() != 12 || font->codes.size() != 245) {
    *error = path + ": expected GLYPHVERTICES[12] and GLYPHINDICES[245], found " +
             std::to_string(font->vertices.size()) + " and " + std::to_string(font->codes.size());
    return false;
  }
  return true;
}

struct Segment {
  Point a, b;
};

// The strokes of one glyph (A..Z 0..25, 1..9 26..34, 0 as O) as the shader
// draws them: the pen starts at the top centre; odd code c strokes to point
// (c - 1) / 2, code 23 lifts the pen to the top left, 0 does nothing.
std::vector<Segment> glyphStrokes(const GlyphFont& font, char letter, float shiftX) {
  int glyph = -1;
  if (letter >= 'A' && letter <= 'Z') glyph = letter - 'A';
  if (letter >= '1' && letter <= '9') glyph = 26 + (letter - '1');
  if (letter == '0') glyph = 'O' - 'A';
  std::vector<Segment> strokes;
  if (glyph < 0) return strokes;
  Point pen{0.0f, 0.0f};
  for (int k = 0; k < 7; ++k) {
    const int code = font.codes[glyph * 7 + k];
    if (code == 0) continue;
    const Point to = font.vertices[(code - 1) / 2];
    if (code != 23) strokes.push_back({{pen.x + shiftX, pen.y}, {to.x + shiftX, to.y}});
    pen = to;
  }
  return strokes;
}

float segmentDistance(float px, float py, const Segment& s) {
  const float ex = s.b.x - s.a.x, ey = s.b.y - s.a.y;
  const float qx = px - s.a.x, qy = py - s.a.y;
  const float t = std::clamp((qx * ex + qy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
  return std::hypot(qx - t * ex, qy - t * ey);
}

// Signed distance to a rounded square of half-side `half` and corner radius `r`.
float roundedSquare(float x, float y, float half, float r) {
  const float qx = std::fabs(x) - (half - r), qy = std::fabs(y) - (half - r);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: app_icon GLYPH_FONT.glsl LETTERS SIZE OUT.png\n");
    return 2;
  }
  const std::string letters = argv[2];
  const int size = std::atoi(argv[3]);
  if (letters.empty() || size < 16 || size > 1024) {
    std::fprintf(stderr, "app_icon: need at least one letter and a size of 16..1024\n");
    return 2;
  }
  GlyphFont font;
  std::string error;
  if (!readFont(argv[1], &font, &error)) {
    std::fprintf(stderr, "app_icon: %s\n", error.c_str());
    return 1;
  }
  // Glyphs one glyph height apart as the title spaces them (1.4), centred.
  const float advance = 1.4f;
  const float width = 1.0f + advance * static_cast<float>(letters.size() - 1);
  std::vector<Segment> strokes;
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::vector<Segment> glyph =
        glyphStrokes(font, letters[i], -0.5f * width + 0.5f + advance * static_cast<float>(i));
    strokes.insert(strokes.end(), glyph.begin(), glyph.end());
  }
  // Tile coordinates: -1..1 across the icon, y up; the glyphs are `height` high.
  const float height = std::min(1.05f, 1.5f / width);
  const float pixel = 2.0f / static_cast<float>(size);
  const float thickness = 0.085f;  // half-width in glyph heights, a little bolder than the title's 0.07
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const float x = (static_cast<float>(i) + 0.5f) * pixel - 1.0f;
      const float y = 1.0f - (static_cast<float>(j) + 0.5f) * pixel;
      const float tile = roundedSquare(x, y, 0.94f, 0.30f);
      const float alpha = std::clamp(0.5f - tile / pixel, 0.0f, 1.0f);
      // Night blue, lighter towards the bottom, with faint woven threads.
      const float t = 0.5f - 0.5f * y;
      float r = mix(0.030f, 0.075f, t), g = mix(0.040f, 0.085f, t), b = mix(0.110f, 0.220f, t);
      const float threadX = 0.5f + 0.5f * std::cos(x * 3.14159265f * 9.0f);
      const float threadY = 0.5f + 0.5f * std::cos(y * 3.14159265f * 9.0f);
      const bool over =
          (static_cast<int>(std::floor((x + 1.0f) * 4.5f)) + static_cast<int>(std::floor((y + 1.0f) * 4.5f))) % 2;
      const float weave = 0.035f * std::pow(over ? threadX : threadY, 8.0f);
      r += weave;
      g += weave;
      b += 1.6f * weave;
      // The glyphs: a white-cyan core and a cyan glow around it.
      const float gx = x / height, gy = y / height - 0.5f;
      float d = 1e9f;
      for (const Segment& s : strokes) d = std::min(d, segmentDistance(gx, gy, s));
      const float edge = (d - thickness) * height;  // in tile units
      const float core = std::clamp(0.5f - edge / pixel, 0.0f, 1.0f);
      const float glow = 0.55f * std::exp(-std::max(edge, 0.0f) / 0.075f);
      r = mix(r + glow * 0.20f, 0.86f, core);
      g = mix(g + glow * 0.75f, 0.97f, core);
      b = mix(b + glow * 1.00f, 1.00f, core);
      uint8_t* out = &rgba[(static_cast<size_t>(j) * size + i) * 4];
      out[0] = toByte(r);
      out[1] = toByte(g);
      out[2] = toByte(b);
      out[3] = toByte(alpha);
    }
  if (!platform::writePng(argv[4], size, size, 4, rgba, &error)) {
    std::fprintf(stderr, "app_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
