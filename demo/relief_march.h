#pragma once
// What the box's relief march needs besides the three pictures: a pyramid
// of the height map's largest values, made once at start-up from the
// uploaded height texture (the picture never changes), and the plain
// step-by-step march kept as the reference the faster one is held to.
#include <cstdint>
#include <vector>

#include "demo/shader_loader.h"

// Texels by which every cell's largest height is widened: a bilinear sample
// of mip level 0 taken anywhere inside a cell reads no texel farther out
// than 1 (the march skips only where level 0 is the one sampled).
constexpr int kReliefMaxMargin = 1;

// Level 0: for each texel of a size x size map (size a power of two; the
// map repeats), the largest value within kReliefMaxMargin texels in x and y.
// Each further level: the largest of the 2 x 2 texels below it, down to 1 x 1.
// Level k is (size >> k)^2 values, rows first.
std::vector<std::vector<uint8_t>> reliefMaxLevels(const uint8_t* heights, int size);

// The pyramid of the show's height texture (its red channel, read back
// from level 0) as a GL texture with NEAREST filtering, one level per
// entry above; 0 until made. No loading-bar step: it is not a picture.
extern uint32_t reliefMaxTexture;
extern int reliefMaxSize;
void createReliefMaxPyramid(uint32_t heightTexture);

// For the march program in use: t_dispmax := unit 3 with the pyramid bound
// there, dispSize := its side. The plain program has neither uniform.
void bindReliefMaxPyramid(ShaderProgram program);

// The plain march ("parallax" with its linear search), made on first use.
ShaderProgram linearParallaxProgram();
