// Writes every picture of the show.
#include "pictures.h"

#include "image_files.h"
#include "picture_parts.h"

#include <cstdio>

namespace content {

// The 64 characters from '!' (33) to '`' (96): punctuation, digits and
// capitals, every one with ink (the font loader rejects empty cells; a
// space is never looked up, the text routine moves the pen instead).
const char kFontCellMap[65] =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`";

bool writePictures(const std::string& root) {
  std::string error;
  const std::string data = root + "/data/";
  auto fail = [&]() {
    std::fprintf(stderr, "velotrine_content: %s\n", error.c_str());
    return false;
  };

  HeightField spikes = makeSpikeField(512);
  if (!writeJpeg(data + "spyke_DISP.jpg", heightPicture(spikes), 95, true, error)) return fail();
  if (!writeJpeg(data + "spyke_NRM.jpg", normalPicture(spikes), 95, true, error)) return fail();
  if (!writeJpeg(data + "spyke_COLOR.jpg", slopeColourPicture(256), 92, true, error)) return fail();
  if (!writeJpeg(data + "stars4.jpg", starSky(2048, 1024), 90, false, error)) return fail();
  if (!writeJpeg(data + "cloudsprite.jpg", cloudPuff(256), 92, false, error)) return fail();

  Image picture(1, 1);
  if (!creditsPicture(1280, 720, picture, error)) return fail();
  if (!writeJpeg(data + "credits.jpg", picture, 92, false, error)) return fail();
  if (!fontPicture(512, kFontCellMap, picture, error)) return fail();
  if (!writeJpeg(data + "font.jpg", picture, 95, true, error)) return fail();
  if (!titlePicture(picture, error)) return fail();
  if (!writeBmp24(root + "/resources/title.bmp", picture, error)) return fail();
  return true;
}

}  // namespace content
