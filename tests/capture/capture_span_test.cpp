// The capture's frame arithmetic: picture counts and audio lengths from whole
// numbers of audio frames, pictures that never reach the end beat, beats
// that are exact where the fraction allows it, and the split into parts with
// the metadata that describes each.
#include "app/capture_span.h"

#include <gtest/gtest.h>

#include "app/capture_part.h"

namespace {

using app::CaptureSpan;

TEST(CaptureSpan, CountsPicturesAndAudioFromIntegers) {
  const struct {
    double from, to;
    int fps;
    int64_t firstSample, pictures, audioFrames;
  } cases[] = {
      // Beats 0..8 are 201,600 audio frames; 1470 per picture at 30 fps.
      {0, 8, 30, 0, 138, 202860},
      {4, 8, 30, 100800, 69, 101430},
      // 735 frames per picture at 60 fps divide 11,088,000 exactly.
      {0, 440, 60, 0, 15086, 11088210},
      // 24 fps: 1837.5 audio frames per picture, rounded per picture.
      {0, 1, 24, 0, 14, 25725},
      // A span shorter than one picture still has that picture.
      {10, 10.001, 60, 252000, 1, 735},
      // 7 fps does not divide 44,100 evenly into pictures of beats.
      {1.5, 2.5, 7, 37800, 4, 25200},
  };
  for (const auto& c : cases) {
    const CaptureSpan span = app::makeCaptureSpan(c.from, c.to, c.fps, 105.0);
    const std::string label = std::to_string(c.from) + ".." + std::to_string(c.to) + " @" + std::to_string(c.fps);
    EXPECT_EQ(span.firstSample, c.firstSample) << label;
    EXPECT_EQ(span.pictureCount, c.pictures) << label;
    EXPECT_EQ(span.audioFrames, c.audioFrames) << label;
    // The last picture starts before the end beat, one more would not.
    EXPECT_LT(app::pictureBeat(span, span.pictureCount - 1), c.to) << label;
    EXPECT_GE(app::pictureBeat(span, span.pictureCount), static_cast<float>(c.to)) << label;
  }
}

TEST(CaptureSpan, PictureBeatsComeFromThePictureNumberNotASum) {
  const CaptureSpan span = app::makeCaptureSpan(0, 440, 60, 105.0);
  // 7 / 240 beats per picture: every 240th picture is a whole beat, exactly.
  for (int64_t beat = 0; beat < 440; beat += 7) EXPECT_EQ(app::pictureBeat(span, beat * 240 / 7), beat);
  float sum = 0.0f;
  for (int n = 0; n < 15000; ++n) sum += 7.0f / 240.0f;
  EXPECT_NE(sum, app::pictureBeat(span, 15000)) << "a running sum drifts; the picture number does not";
  EXPECT_EQ(app::pictureBeat(span, 15000), 437.5f);
  // Audio before picture n: n * 735 frames at 60 fps.
  EXPECT_EQ(app::audioBefore(span, 1000), 735000);
}

TEST(CapturePart, PartsHoldEveryPictureOnceInOrder) {
  const struct {
    int64_t pictures;
    int parts;
  } cases[] = {{15086, 1}, {15086, 8}, {15086, 100}, {181, 4}, {7, 7}, {10001, 10000}};
  for (const auto& c : cases) {
    int64_t next = 0, smallest = c.pictures, largest = 0;
    for (int i = 1; i <= c.parts; ++i) {
      const app::PartRange r = app::partRange(c.pictures, i, c.parts);
      EXPECT_EQ(r.first, next) << c.pictures << " in " << c.parts << ", part " << i;
      next = r.first + r.count;
      smallest = std::min(smallest, r.count);
      largest = std::max(largest, r.count);
    }
    EXPECT_EQ(next, c.pictures) << c.pictures << " in " << c.parts;
    EXPECT_GE(smallest, 1);
    EXPECT_LE(largest - smallest, 1) << "parts differ by at most one picture";
  }
  // 181 pictures in 4: 45, 45, 45, 46.
  EXPECT_EQ(app::partRange(181, 4, 4).first, 135);
  EXPECT_EQ(app::partRange(181, 4, 4).count, 46);
}

TEST(CapturePart, MetadataReadsBackAndNamesWhatIsWrong) {
  app::PartInfo part;
  part.version = "0.1.0";
  part.fromBeat = 0.1f;  // not exact in binary: must come back as the same float
  part.toBeat = 6.0f;
  part.fps = 30;
  part.width = 160;
  part.height = 90;
  part.crf = 12;
  part.song = "0123456789abcdef";
  part.spanPictures = 178;
  part.first = 44;
  part.count = 45;
  part.index = 2;
  part.parts = 4;
  const app::Tags tags = app::partTags(part);
  app::PartInfo back;
  std::string error;
  ASSERT_TRUE(app::readPartTags(tags, &back, &error)) << error;
  EXPECT_EQ(app::partSettings(back), app::partSettings(part));
  EXPECT_EQ(back.fromBeat, part.fromBeat);
  EXPECT_EQ(back.first, 44);
  EXPECT_EQ(back.count, 45);
  EXPECT_EQ(back.index, 2);

  const struct {
    const char* key;
    const char* value;  // nullptr: the key is left out
    const char* error;
  } cases[] = {
      {"capture_part", nullptr, "has no capture part metadata"},
      {"capture_fps", nullptr, "has no capture_fps"},
      {"capture_fps", "0", "has a bad capture_fps '0'"},
      {"capture_part", "5/4", "has a bad capture_part '5/4'"},
      {"capture_size", "160x90x2", "has a bad capture_size"},
      {"capture_span", "6 6", "has a bad capture_span"},
      {"capture_crf", "lossless", "has a bad capture_crf"},
  };
  for (const auto& c : cases) {
    app::Tags changed;
    for (const auto& [key, value] : tags)
      if (key != c.key)
        changed.emplace_back(key, value);
      else if (c.value)
        changed.emplace_back(key, c.value);
    EXPECT_FALSE(app::readPartTags(changed, &back, &error)) << c.key;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }

  int index = 0, parts = 0;
  EXPECT_TRUE(app::parsePartText("3/8", &index, &parts));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(parts, 8);
  for (const char* bad : {"0/4", "5/4", "1/0", "1/10001", "1", "/4", "1/4/", "+1/4", " 1/4", "1/4 "})
    EXPECT_FALSE(app::parsePartText(bad, &index, &parts)) << bad;
}

}  // namespace
