#pragma once
// The show's six GLSL programs, created once at start-up and kept for the run.
#include "demo/shader_loader.h"

extern ShaderProgram blurProgram;        // "blurz": tent blur with fade
extern ShaderProgram distortProgram;     // "distort": noise displacement
extern ShaderProgram contrastProgram;    // "contrast" (not used by the show)
extern ShaderProgram parallaxProgram;    // "parallax": relief mapping of the box (see createReliefProgram)
extern ShaderProgram reflectorProgram;   // "reflector": embossed lighting
extern ShaderProgram downsampleProgram;  // "downz": filtered, tinted copy

// Creates the six programs, in the order above, from the embedded sources,
// in the GLSL of `backend`. Needs initShaderEntryPoints (of that backend) first.
void createPrograms(const ShaderBackend& backend = kDesktopShaders);
