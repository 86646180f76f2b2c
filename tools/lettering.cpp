/*
 * Sets a line of text with FreeType into a coverage box, measures its ink and blends it onto a
 * picture. setText opens the font, walks the characters once to place them, sizes the box from
 * that and then renders the glyphs into it. The font and library are released again before it
 * returns, so calls share no state. The box's baseline row is what paintText later uses to line
 * the text up.
 */
#include "lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace content {

bool setText(const std::string& fontFile, int pixelSize, const std::string& text, double letterSpacing,
             Coverage& out, std::string& error) {
  FT_Library library;
  if (FT_Init_FreeType(&library)) {
    error = "FreeType cannot start";
    return false;
  }
  FT_Face face;
  if (FT_New_Face(library, fontFile.c_str(), 0, &face)) {
    FT_Done_FreeType(library);
    error = "cannot open the font " + fontFile;
    return false;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
  // FreeType metrics are in 1/64 pixel and the descender is negative below the baseline: -600
  // becomes 9.375, rounded up to 10 rows.
  int ascent = int(std::ceil(face->size->metrics.ascender / 64.0));
  int descent = int(std::ceil(-face->size->metrics.descender / 64.0));

  // First pass measures the pen travel, second draws.
  struct Placed {
    FT_UInt glyph;
    double penX;
  };
  std::vector<Placed> placed;
  double pen = 0.0;
  FT_UInt previous = 0;
  bool kerning = FT_HAS_KERNING(face);
  for (unsigned char c : text) {
    FT_UInt glyph = FT_Get_Char_Index(face, c);
    // Glyph index 0 means no character came before or the font lacks it, so such pairs get no
    // kerning.
    if (kerning && previous && glyph) {
      FT_Vector delta;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta);
      pen += delta.x / 64.0;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT)) continue;
    // The face has a single glyph slot that the next load overwrites, so just the index and pen
    // position are kept for the second pass.
    placed.push_back({glyph, pen});
    pen += face->glyph->advance.x / 64.0 + letterSpacing;
    previous = glyph;
  }
  // Room around the line for overhanging ink and for a glow: 40-pixel text gets 12 pixels on each
  // side.
  int margin = pixelSize / 4 + 2;
  out.width = int(std::ceil(pen)) + 2 * margin;
  out.height = ascent + descent + 2 * margin;
  out.baseline = margin + ascent;
  out.alpha.assign(size_t(out.width) * size_t(out.height), 0.0f);
  for (const Placed& p : placed) {
    if (FT_Load_Glyph(face, p.glyph, FT_LOAD_RENDER)) continue;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    int originX = margin + int(std::lround(p.penX)) + slot->bitmap_left;
    // bitmap_top counts upward from the baseline while rows count downward, hence the subtraction.
    int originY = out.baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned col = 0; col < bitmap.width; ++col) {
        int x = originX + int(col), y = originY + int(row);
        if (x < 0 || y < 0 || x >= out.width || y >= out.height) continue;
        float value = bitmap.buffer[row * unsigned(bitmap.pitch) + col] / 255.0f;
        float& cell = out.alpha[size_t(y) * size_t(out.width) + size_t(x)];
        // Where neighbouring glyphs overlap the stronger value wins, so coverage stays within
        // 0..1.
        cell = std::max(cell, value);
      }
  }
  // The face goes first, because closing the library would destroy it as well.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return true;
}

bool inkBounds(const Coverage& coverage, int& left, int& top, int& right, int& bottom) {
  // The bounds start inside out, so the first ink pixel sets all four. Without ink right stays -1,
  // and the caller must not use the bounds.
  left = coverage.width;
  top = coverage.height;
  right = -1;
  bottom = -1;
  for (int y = 0; y < coverage.height; ++y)
    for (int x = 0; x < coverage.width; ++x)
      if (coverage.at(x, y) > 0.0f) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right >= 0;
}

void paintText(Image& image, const Coverage& text, int x, int baselineY, const float colour[3]) {
  int originY = baselineY - text.baseline;
  for (int y = 0; y < text.height; ++y)
    for (int col = 0; col < text.width; ++col) {
      int px = x + col, py = originY + y;
      // Text may hang over the picture's edge; the part outside is skipped.
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      float a = text.at(col, y);
      if (a > 0.0f) image.blend(px, py, colour[0], colour[1], colour[2], a);
    }
}

}  // namespace content
