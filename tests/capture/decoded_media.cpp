/*
 * Runs ffmpeg to decode a stream into a raw file beside the input, then reads that file back
 * whole; psnr compares two such buffers byte by byte.
 */
#include "tests/capture/decoded_media.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/support/run_command.h"
#include "tests/support/scratch_files.h"

namespace testmedia {

std::string decodePictures(const std::string& path, const char* pixelFormat, const std::string& filter) {
  const std::string raw = path + "." + pixelFormat;
  // -y lets a second decoding of the same path replace the first one's raw file.
  testcmd::run("ffmpeg -v error -y -i '" + path + "' -map 0:v " + (filter.empty() ? "" : "-vf '" + filter + "' ") +
               "-f rawvideo -pix_fmt " + pixelFormat + " '" + raw + "'");
  return testfiles::readText(raw);
}

std::vector<float> decodeAudio(const std::string& path) {
  const std::string raw = path + ".f32";
  testcmd::run("ffmpeg -v error -y -i '" + path + "' -map 0:a -f f32le -ac 2 '" + raw + "'");
  const std::string bytes = testfiles::readText(raw);
  // The division drops a trailing partial sample: 10 bytes give 2 floats.
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

double psnr(const std::string& a, const std::string& b) {
  double squares = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // Plain char may be signed, which would read byte 200 as -56.
    const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    squares += d * d;
  }
  // Identical input would divide by zero, hence the fixed 99; every byte off by 1 gives about 48.1
  // dB.
  return squares == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * a.size() / squares);
}

}  // namespace testmedia
