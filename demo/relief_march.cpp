#include "demo/relief_march.h"

#include <algorithm>
#include <cstdio>

#include "app/extensions.h"
#include "app/gl/layer.h"
#include "demo/passes.h"
#include "demo/shader_sources.h"

uint32_t reliefMaxTexture = 0;
int reliefMaxSize = 0;

std::vector<std::vector<uint8_t>> reliefMaxLevels(const uint8_t* heights, int size) {
    std::vector<std::vector<uint8_t>> levels;
    if (size <= 0) return levels;
    // Wrapping by mask works only for a power of two: with size 4, mask is 3 and the right
    // neighbour of x = 3 is 4 & 3 = 0.
    const int mask = size - 1;
    // Cell (x, y) of level 0 lies between the centres of texels x and x + 1
    // (and y, y + 1): a bilinear sample there reads those four alone.
    std::vector<uint8_t> level0(std::size_t(size) * size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const std::size_t row = std::size_t(y) * size, next = std::size_t((y + 1) & mask) * size;
            const int x1 = (x + 1) & mask;
            level0[row + x] = std::max(std::max(heights[row + x], heights[row + x1]),
                                       std::max(heights[next + x], heights[next + x1]));
        }
    levels.push_back(std::move(level0));
    for (int side = size / 2; side >= 1; side /= 2) {
        // The push_back below may move the vector's elements and end this reference, so it is
        // taken afresh in each round.
        const std::vector<uint8_t>& below = levels.back();
        const int wide = side * 2;
        std::vector<uint8_t> level(std::size_t(side) * side);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                // First of the four children: for cell (1, 1) of a side-2 level, wide is 4 and i
                // is 10, so the children are 10, 11, 14 and 15.
                const std::size_t i = std::size_t(2 * y) * wide + 2 * x;
                level[std::size_t(y) * side + x] =
                    std::max(std::max(below[i], below[i + 1]), std::max(below[i + wide], below[i + wide + 1]));
            }
        levels.push_back(std::move(level));
    }
    return levels;
}

std::vector<std::vector<uint8_t>> reliefNeighbourMaxLevels(const std::vector<std::vector<uint8_t>>& levels) {
    std::vector<std::vector<uint8_t>> spread;
    for (const std::vector<uint8_t>& level : levels) {
        // The side is recovered from the value count by doubling until it fits: 16 values give 1,
        // 2, 4. Only square power-of-two levels come out right.
        int side = 1;
        while (std::size_t(side) * side < level.size()) side *= 2;
        const int mask = side - 1;
        std::vector<uint8_t> out(level.size());
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                uint8_t m = 0;
                // The mask turns -1 into the last row or column. On sides 1 and 2 some of the nine
                // cells coincide, which leaves the maximum unchanged.
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        m = std::max(m, level[std::size_t((y + dy) & mask) * side + ((x + dx) & mask)]);
                out[std::size_t(y) * side + x] = m;
            }
        spread.push_back(std::move(out));
    }
    return spread;
}

std::vector<uint8_t> reliefCellMaxima(const std::vector<std::vector<uint8_t>>& levels,
                                      const std::vector<std::vector<uint8_t>>& spread, int size) {
    // Eight bytes per cell: four channels in each of two halves. Level lists that are empty or
    // differ in length yield this zero-filled picture.
    std::vector<uint8_t> out(std::size_t(8) * size * size);
    if (levels.empty() || spread.size() != levels.size()) return out;
    const int last = int(levels.size()) - 1;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            for (int c = 0; c < 4; c++) {
                // A small map runs out of levels: size 4 has levels 0 to 2, so the left half holds
                // 0, 1, 2, 2 and the right half level 2 in every channel.
                const int own = std::min(kReliefFirstLevel[0] + c, last);
                const int around = std::min(kReliefFirstLevel[1] + c, last);
                const auto at = [&](const std::vector<uint8_t>& level, int k) {
                    // Shifting by k finds the enclosing cell: with size 8 and k = 1, texel (5, 3)
                    // lies in cell (2, 1), index 1 * 4 + 2 = 6.
                    return level[std::size_t(y >> k) * (size >> k) + (x >> k)];
                };
                out[4 * (std::size_t(y) * 2 * size + x) + c] = at(levels[own], own);
                out[4 * (std::size_t(y) * 2 * size + size + x) + c] = at(spread[around], around);
            }
    return out;
}

void createReliefMaxPyramid(const uint8_t* heightTexels, int width, int height) {
    // The loader makes power-of-two textures; the march's cells need a square.
    if (!heightTexels || width <= 0 || width != height || (width & (width - 1))) return;
    if (reliefMaxTexture) tglDeleteTextures(1, &reliefMaxTexture);
    std::vector<uint8_t> red(std::size_t(width) * height);
    for (std::size_t i = 0; i < red.size(); ++i) red[i] = heightTexels[4 * i];
    const std::vector<std::vector<uint8_t>> levels = reliefMaxLevels(red.data(), width);
    const std::vector<std::vector<uint8_t>> spread = reliefNeighbourMaxLevels(levels);
    const std::vector<uint8_t> maxima = reliefCellMaxima(levels, spread, width);

    GLuint name = 0;
    tglGenTextures(1, &name);
    tglBindTexture(GL_TEXTURE_2D, name);
    GLint unpackAlignment = 4;
    tglGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    tglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2 * width, width, 0, GL_RGBA, GL_UNSIGNED_BYTE, maxima.data());
    tglPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    tglBindTexture(GL_TEXTURE_2D, 0);
    reliefMaxTexture = name;
    reliefMaxSize = width;
}

void bindReliefMaxPyramid(ShaderProgram program) {
    const GLint sampler = tglGetUniformLocationARB(program, "t_dispmax");
    if (sampler < 0) return;
    tglUniform1iARB(sampler, 3);
    tglUniform1fARB(tglGetUniformLocationARB(program, "dispSize"), float(reliefMaxSize));
    // The pyramid's own filters stand: bound directly, not through the flags.
    tglActiveTextureARB(GL_TEXTURE3);
    tglEnable(GL_TEXTURE_2D);
    tglBindTexture(GL_TEXTURE_2D, reliefMaxTexture);
    tglMatrixMode(GL_TEXTURE);
    tglLoadIdentity();
    tglMatrixMode(GL_MODELVIEW);
    tglActiveTextureARB(GL_TEXTURE0);
}

std::string reliefMarchDefines() {
    // Cells of level k are 2^k texels wide; each half of the maxima holds
    // kReliefCellLevels levels from its first.
    auto cells = [](int first) {
        std::string text = "vec4(";
        for (int c = 0; c < kReliefCellLevels; c++)
            text += std::to_string(1 << (first + c)) + (c + 1 < kReliefCellLevels ? ".0, " : ".0)");
        return text;
    };
    // 2 + 4 - 1 = 5, so the least size written below is 1 << 5 = 32.
    const int deepest = kReliefFirstLevel[1] + kReliefCellLevels - 1;
    return "#define RELIEF_OWN_CELLS " + cells(kReliefFirstLevel[0]) + "\n" +
           "#define RELIEF_AROUND_CELLS " + cells(kReliefFirstLevel[1]) + "\n" +
           "#define RELIEF_AROUND_FIRST " + std::to_string(kReliefFirstLevel[1]) + ".0\n" +
           "#define RELIEF_LEAST_SIZE " + std::to_string(1 << deepest) + ".0\n";
}

static std::string text(const unsigned char* bytes, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

std::string reliefFragmentSource(bool skipping, const std::string& head, const ShaderBackend& backend) {
    // An #extension line may follow #define lines but no code.
    std::string source = head;
    if (skipping) source += textureLodDirective(backend) + reliefMarchDefines();
    source += text(shader_parallax_common_glsl, shader_parallax_common_glsl_size);
    source += skipping ? text(shader_parallax_frag, shader_parallax_frag_size)
                       : text(shader_parallax_linear_frag, shader_parallax_linear_frag_size);
    return source;
}

static ShaderProgram createMarchProgram(bool skipping, const ShaderBackend& backend) {
    const std::string fragment = reliefFragmentSource(skipping, "", backend);
    return createProgram("parallax", reinterpret_cast<const char*>(shader_parallax_vert), int(shader_parallax_vert_size),
                         fragment.data(), int(fragment.size()), backend);
}

bool reliefMarchSupported(const ShaderBackend& backend) {
    return backend.dialect == ShaderDialect::es300 || tarnHasExtension("GL_ARB_shader_texture_lod");
}

ShaderProgram createReliefProgram(const ShaderBackend& backend) {
    if (reliefMarchSupported(backend)) return createMarchProgram(true, backend);
    std::fprintf(stderr, "TARN: the driver lacks GL_ARB_shader_texture_lod; the relief is drawn with the plain "
                         "march\n");
    return linearParallaxProgram(backend);
}

ShaderProgram linearParallaxProgram(const ShaderBackend& backend) {
    static ShaderProgram programs[2] = {0, 0};
    ShaderProgram& program = programs[backend.dialect == ShaderDialect::es300 ? 1 : 0];
    if (!program) program = createMarchProgram(false, backend);
    return program;
}
