/*
 * Turns floating-point RGB pictures into JPEG and BMP files. Both writers pass their samples
 * through the same byte conversion, but the JPEG path streams one row at a time into an open file,
 * while the BMP path builds the whole file in memory and hands it to writeWholeFile. libjpeg
 * reports fatal errors through a callback that must not return, so the JPEG path leaves the
 * library by a long jump back into writeJpeg.
 */
#include "image_files.h"

#include "file_output.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <csetjmp>

namespace content {
namespace {

// Added light may exceed 1, so values are clamped before scaling: 1.3 becomes 255, and 0.5 becomes
// 127.5, rounded to 128.
uint8_t toByte(float value) {
  float scaled = std::clamp(value, 0.0f, 1.0f) * 255.0f;
  return uint8_t(std::lround(scaled));
}

// manager must stay the first member: the error callback casts libjpeg's pointer to it back to the
// whole trap.
struct JpegErrorTrap {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info) {
  JpegErrorTrap* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  (*info->err->format_message)(info, trap->message);
  longjmp(trap->jump, 1);
}

}  // namespace

bool writeJpeg(const std::string& path, const Image& image, int quality, bool fullChroma, std::string& error) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    error = "cannot create " + path;
    return false;
  }
  // Created before setjmp, so a jump out of libjpeg does not skip the vector's construction or
  // destructor.
  std::vector<uint8_t> row(size_t(image.width) * 3);
  jpeg_compress_struct info;
  JpegErrorTrap trap;
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = onJpegError;
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&info);
    std::fclose(out);
    error = path + ": " + trap.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = JDIMENSION(image.width);
  info.image_height = JDIMENSION(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.optimize_coding = TRUE;
  if (fullChroma) {
    // This has to follow jpeg_set_defaults, which fills comp_info and would overwrite these
    // factors.
    for (int c = 0; c < 3; ++c) {
      info.comp_info[c].h_samp_factor = 1;
      info.comp_info[c].v_samp_factor = 1;
    }
  }
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    const float* source = image.at(0, int(info.next_scanline));
    for (size_t i = 0; i < row.size(); ++i) row[i] = toByte(source[i]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  if (std::fclose(out) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool writeBmp24(const std::string& path, const Image& image, std::string& error) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 2 needs 6 bytes, and (6 + 3) & ~3
  // gives 8. The padding stays zero from the vector's initial fill.
  const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * uint32_t(image.height);
  std::vector<uint8_t> file(54 + pixelBytes, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    file[at] = uint8_t(v);
    file[at + 1] = uint8_t(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, 54);                       // pixel data offset
  put32(14, 40);                       // BITMAPINFOHEADER
  put32(18, uint32_t(image.width));
  put32(22, uint32_t(image.height));   // positive: bottom-up rows
  put16(26, 1);                        // planes
  put16(28, 24);                       // bits per pixel
  put32(30, 0);                        // BI_RGB, uncompressed
  put32(34, pixelBytes);
  put32(38, 2835);                     // 72 dpi
  put32(42, 2835);
  for (int y = 0; y < image.height; ++y) {
    // Picture row 0 goes into the last file row, and the channels are stored as blue, green, red.
    uint8_t* dest = &file[54 + size_t(image.height - 1 - y) * rowBytes];
    for (int x = 0; x < image.width; ++x) {
      const float* p = image.at(x, y);
      dest[x * 3 + 0] = toByte(p[2]);
      dest[x * 3 + 1] = toByte(p[1]);
      dest[x * 3 + 2] = toByte(p[0]);
    }
  }
  return writeWholeFile(path, file, error);
}

}  // namespace content
