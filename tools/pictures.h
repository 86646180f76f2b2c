// The show's pictures: relief maps, sky, cloud sprite, credits, font and the
// set-up dialog's title picture.
#pragma once

#include <string>

namespace content {

// Writes every picture under root/data and root/resources. Reports failures
// on standard error and returns false.
bool writePictures(const std::string& root);

// The characters of the font picture's 8 x 8 cells, row by row from the
// top-left cell (the cell map a caller passes when loading the font).
extern const char kFontCellMap[65];

}  // namespace content
