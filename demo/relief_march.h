#pragma once
// What the box's relief march needs besides the three pictures: a pyramid
// of the height map's largest values, made once at start-up from the
// uploaded height texture (the picture never changes), the programs of
// both marches, and the plain step-by-step march, which is the reference
// the faster one is held to and what a driver draws that cannot run it.
#include <cstdint>
#include <string>
#include <vector>

#include "demo/shader_loader.h"

// Level 0: for each cell between four texel centres of a size x size map
// (size a power of two; the map repeats), cell (x, y) between texels x, x + 1
// and y, y + 1, the largest of those four texels: every bilinear sample of
// the map's sharpest level taken inside the cell is at most that.
// Each further level: the largest of the 2 x 2 cells below it, down to 1 x 1;
// cell (x, y) of level k covers texels x 2^k .. (x + 1) 2^k, ends included.
// Level k is (size >> k)^2 values, rows first.
std::vector<std::vector<uint8_t>> reliefMaxLevels(const uint8_t* heights, int size);

// For a minified height map: the samples come from coarser mip levels, each
// texel of level n the mean of a 2^n square, and a bilinear sample of level
// n reads texels up to 1.5 x 2^n away. Each cell of these levels holds the
// largest of the nine cells around it in the same level of `levels`
// (wrapping): it bounds every sample taken inside the cell from mip levels
// whose texels are at most half the cell's width.
std::vector<std::vector<uint8_t>> reliefNeighbourMaxLevels(const std::vector<std::vector<uint8_t>>& levels);

// The pyramid as the march reads it, one texel per cell of level 0, so
// that a single fetch at the ray's position gives the largest heights of the
// four nested cells around it: a (2 size) x size RGBA picture, rows first.
// Left half: red, green, blue, alpha from `levels` 0, 1, 2, 3 (for a
// magnified map); right half: from `spread` 2, 3, 4, 5 (for a minified one).
// Levels past the last are the last.
constexpr int kReliefFirstLevel[2] = {0, 2};
constexpr int kReliefCellLevels = 4;   // levels in each half: red, green, blue, alpha
std::vector<uint8_t> reliefCellMaxima(const std::vector<std::vector<uint8_t>>& levels,
                                      const std::vector<std::vector<uint8_t>>& spread, int size);

// The show's height texture's maxima (the red channel of its level 0, from
// the texels the loader kept, RGBA rows tight: nothing is read back from GL,
// which OpenGL ES cannot, through the three functions above) as a GL texture
// with NEAREST filtering that repeats; 0 until made. No loading-bar step: it
// is not a picture.
extern uint32_t reliefMaxTexture;
extern int reliefMaxSize;
void createReliefMaxPyramid(const uint8_t* heightTexels, int width, int height);

// For the march program in use: t_dispmax := unit 3 with the pyramid bound
// there, dispSize := its side. The plain program has neither uniform.
void bindReliefMaxPyramid(ShaderProgram program);

// The #define lines that tell the skipping march the pyramid's layout
// above: RELIEF_OWN_CELLS and RELIEF_AROUND_CELLS (each half's cell sides in
// texels, vec4), RELIEF_AROUND_FIRST (the first neighbour level) and
// RELIEF_LEAST_SIZE (the smallest map that has every level the march reads).
std::string reliefMarchDefines();
// The whole fragment text of a march: `head` (#define lines of the caller),
// then for the skipping march its extension (desktop GL's; GLSL ES 3.00
// has the fetches built in) and reliefMarchDefines(), the part both
// marches share (parallax_common.glsl), and the march's own main.
std::string reliefFragmentSource(bool skipping, const std::string& head,
                                 const ShaderBackend& backend = kDesktopShaders);

// The driver's GLSL has what the skipping march needs (texture fetches at
// a chosen level and with given slopes): GLSL ES 3.00 always, desktop GL
// through GL_ARB_shader_texture_lod.
bool reliefMarchSupported(const ShaderBackend& backend = kDesktopShaders);
// The show's relief program ("parallax"): the skipping march, or where the
// driver lacks GL_ARB_shader_texture_lod the plain march, said once on
// standard error.
ShaderProgram createReliefProgram(const ShaderBackend& backend = kDesktopShaders);
// The plain march ("parallax" with its linear search), made on first use
// (once per kind of GLSL): the reference the skipping march is held to.
ShaderProgram linearParallaxProgram(const ShaderBackend& backend = kDesktopShaders);
