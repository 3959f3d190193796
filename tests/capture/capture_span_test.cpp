// The capture's frame arithmetic: picture counts and audio lengths from whole
// numbers of audio frames, pictures that never reach the end beat, and beats
// that are exact where the fraction allows it.
#include "app/capture_span.h"

#include <gtest/gtest.h>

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

}  // namespace
