#pragma once
// The GLSL sources in demo/shaders/, embedded at build time (demo/embed.cmake).
// Each array is followed by a zero byte that its size does not count.
#include <cstddef>

#define VELOTRINE_SHADER_SOURCE(symbol)        \
    extern const unsigned char symbol[];       \
    extern const std::size_t symbol##_size;

VELOTRINE_SHADER_SOURCE(shader_passthrough_vert)
VELOTRINE_SHADER_SOURCE(shader_reflector_vert)
VELOTRINE_SHADER_SOURCE(shader_parallax_vert)
VELOTRINE_SHADER_SOURCE(shader_blurz_frag)
VELOTRINE_SHADER_SOURCE(shader_distort_frag)
VELOTRINE_SHADER_SOURCE(shader_contrast_frag)
VELOTRINE_SHADER_SOURCE(shader_parallax_frag)
VELOTRINE_SHADER_SOURCE(shader_parallax_linear_frag)
VELOTRINE_SHADER_SOURCE(shader_parallax_common_glsl)
VELOTRINE_SHADER_SOURCE(shader_reflector_frag)
VELOTRINE_SHADER_SOURCE(shader_downz_frag)

#undef VELOTRINE_SHADER_SOURCE
