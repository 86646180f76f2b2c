#include "demo/programs.h"

#include "demo/relief_march.h"
#include "demo/shader_sources.h"

ShaderProgram blurProgram = 0;
ShaderProgram distortProgram = 0;
ShaderProgram contrastProgram = 0;
ShaderProgram parallaxProgram = 0;
ShaderProgram reflectorProgram = 0;
ShaderProgram downsampleProgram = 0;

static const char* text(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }

// Expands to two arguments, text and length, so the symbol must be the bare array name: _size is
// pasted onto it.
#define SOURCE(symbol) text(symbol), int(symbol##_size)

void createPrograms(const ShaderBackend& backend) {
    blurProgram = createProgram("blurz", SOURCE(shader_passthrough_vert), SOURCE(shader_blurz_frag), backend);
    distortProgram = createProgram("distort", SOURCE(shader_passthrough_vert), SOURCE(shader_distort_frag), backend);
    contrastProgram = createProgram("contrast", SOURCE(shader_passthrough_vert), SOURCE(shader_contrast_frag), backend);
    parallaxProgram = createReliefProgram(backend);
    reflectorProgram = createProgram("reflector", SOURCE(shader_reflector_vert), SOURCE(shader_reflector_frag), backend);
    downsampleProgram = createProgram("downz", SOURCE(shader_passthrough_vert), SOURCE(shader_downz_frag), backend);
}
