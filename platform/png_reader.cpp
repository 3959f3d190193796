// PNG input through libpng's simplified reading interface.
#include "platform/png_reader.h"

#include <png.h>

#include <cstring>

namespace platform {

bool readPngRgb(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb, std::string* error) {
  png_image image;
  // libpng expects every field zero except version before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = path + ": cannot read PNG (" + image.message + ")";
    return false;
  }
  // Must precede PNG_IMAGE_SIZE, which computes 3 bytes per pixel from it.
  image.format = PNG_FORMAT_RGB;
  // With a null background, libpng composes transparent pixels onto the buffer's contents, so
  // these zeros put them on black.
  rgb->assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) {
    *error = path + ": cannot decode PNG (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

}  // namespace platform
