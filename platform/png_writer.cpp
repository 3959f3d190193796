// PNG output through libpng, written through an OutputFile. libpng's own
// messages are silenced: a failure is reported once, by its cause.
#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>

namespace platform {
namespace {

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<OutputFile*>(png_get_io_ptr(png));
  // png_error does not return: it goes through onPngError to the setjmp in writePng, where
  // writeError tells a failed write from an encoding failure.
  if (!writeOutputFile(file, data, length)) png_error(png, "write failed");
}

// Passed explicitly because libpng replaces a null flush function with its own, which would treat
// the OutputFile as a FILE.
void flushNothing(png_structp) {}

void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

// Whatever the outcome, the output file is finished on return: either committed or discarded.
bool writePng(OutputFile* file, int width, int height, int channels, const std::vector<uint8_t>& pixels,
              std::string* error) {
  // The exact size keeps the row pointers below inside pixels: a 2 x 2 RGB image must have 12
  // bytes.
  if ((channels != 1 && channels != 3 && channels != 4) || width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * height * channels) {
    discardOutputFile(file);
    *error = file->path + ": bad image dimensions";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Errors raised in the libpng calls below jump back here with a nonzero value. png and info are
  // not changed after setjmp, so they still hold valid values then.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    const bool writeFailed = file->writeError != 0;
    if (!writeFailed) {
      discardOutputFile(file);
      *error = file->path + ": PNG encoding failed";
      return false;
    }
    // With writeError set, commitOutputFile skips the sync and the rename, so the target is left
    // as it was.
    return commitOutputFile(file, error);  // reports the write's cause and removes the file
  }
  png_set_write_fn(png, file, writeBytes, flushNothing);
  png_set_IHDR(png, info, width, height, 8,
               channels == 4   ? PNG_COLOR_TYPE_RGB_ALPHA
               : channels == 3 ? PNG_COLOR_TYPE_RGB
                               : PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(width) * channels;
  for (int y = 0; y < height; ++y) png_write_row(png, pixels.data() + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return commitOutputFile(file, error);
}

bool writePng(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& pixels,
              std::string* error) {
  OutputFile file;
  std::string reason;
  if (!createOutputFile(path, &file, &reason)) {
    *error = "cannot create " + path + ": " + reason;
    return false;
  }
  // The other overload closes and finishes the file on every path, so nothing is left to clean up
  // here.
  return writePng(&file, width, height, channels, pixels, error);
}

}  // namespace platform
