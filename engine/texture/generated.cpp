// Textures made from pixel buffers in memory, and the engine's image filters.
#include "engine/texture/generated.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/geometry/math.h"
#include "engine/render/view.h"
#include "engine/texture/binding.h"

namespace {
Texture* newTexture(int width, int height, float scaleS, float scaleT, float scaleR, RenderFlags flags) {
    auto* texture = static_cast<Texture*>(std::calloc(1, sizeof(Texture)));
    if (!texture) {
        fatalError("out of memory");
        return nullptr;
    }
    texture->flags = flags & textureCreateMask;
    texture->width = width;
    texture->height = height;
    texture->scaleS = scaleS;
    texture->scaleT = scaleT;
    texture->scaleR = scaleR;
    tglGenTextures(1, &texture->glName);
    return texture;
}

unsigned char* newPixelBuffer(int width, int height) {
    // Widening the first factor makes the whole product a size_t, so large sizes do not overflow
    // int.
    auto* pixels = static_cast<unsigned char*>(std::malloc(std::size_t(width) * height * 4));
    if (!pixels) fatalErrorf("out of memory for a %i x %i texture", width, height);
    return pixels;
}

// Level 0 alone, or the windowed-sinc chain.
void uploadGenerated(const Texture* texture, unsigned char* pixels) {
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    if (texture->flags & RF_NO_MIPMAP)
        tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
    else
        tarnBuildMipmaps(texture->width, texture->height, pixels);
}
}  // namespace

Texture* tarnSolidTexture(int width, int height, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                          float scaleS, float scaleT, float scaleR, RenderFlags flags) {
    unsigned char* pixels = newPixelBuffer(width, height);
    if (!pixels) return nullptr;
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        pixels[i * 4] = red;
        pixels[i * 4 + 1] = green;
        pixels[i * 4 + 2] = blue;
        pixels[i * 4 + 3] = alpha;
    }
    Texture* texture = newTexture(width, height, scaleS, scaleT, scaleR, flags);
    // If the record could not be made, the upload is skipped but the pixel buffer is still freed
    // below, and the caller gets null.
    if (texture) uploadGenerated(texture, pixels);
    tarnDrawLoadingBar();
    std::free(pixels);
    return texture;
}

void tarnUpdateTexture(const Texture* texture, unsigned char* pixels) {
    tarnBindTexture(texture, 0);
    if (!texture) return;
    if (texture->flags & RF_NO_MIPMAP)
        tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
    else
        tarnBuildMipmapsBox(texture->width, texture->height, pixels);
}

Texture* tarnPixelTexture(unsigned char* pixels, int width, int height, float scaleS, float scaleT, float scaleR,
                          RenderFlags flags) {
    Texture* texture = newTexture(width, height, scaleS, scaleT, scaleR, flags);
    if (texture) uploadGenerated(texture, pixels);
    tarnDrawLoadingBar();
    return texture;
}

TextureRef tarnPixelTextureRef(unsigned char* pixels, int width, int height, int32_t columns, int32_t rows) {
    TextureRef ref;
    // Flags of 0 lack RF_NO_MIPMAP, so the mipmap chain is built and the caller's buffer is
    // overwritten. On failure the reference holds a null texture.
    ref.texture = tarnPixelTexture(pixels, width, height, 1.0f, 1.0f, 1.0f, 0);
    ref.columns = columns;
    ref.rows = rows;
    return ref;
}

Texture* tarnBlankTexture(int width, int height, float scaleS, float scaleT, float scaleR, RenderFlags flags) {
    return tarnSolidTexture(width, height, 0, 0, 0, 0, scaleS, scaleT, scaleR, flags);
}

Texture* tarnNoiseTexture(int width, int height, int low, int high, float scaleS, float scaleT, float scaleR,
                          RenderFlags flags) {
    flags &= textureCreateMask;
    unsigned char* pixels = newPixelBuffer(width, height);
    if (!pixels) return nullptr;
    // An empty range gives `low` everywhere instead of a division by zero.
    const int range = high - low;
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const int random = tarnRandom();
        const int v = range > 0 ? low + random % range : low;
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = uint8_t(v);
        pixels[i * 4 + 3] = 255;
    }
    Texture* texture = newTexture(width, height, scaleS, scaleT, scaleR, flags);
    if (texture) {
        tglBindTexture(GL_TEXTURE_2D, texture->glName);
        tarnUploadPictureLevels(width, height, pixels, texture->flags);
    }
    tarnDrawLoadingBar();
    std::free(pixels);
    return texture;
}

Texture* tarnNoiseAlphaTexture(int width, int height, RenderFlags flags) {
    unsigned char* pixels = newPixelBuffer(width, height);
    if (!pixels) return nullptr;
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        // The cast keeps the low eight bits of the draw.
        const uint8_t grey = uint8_t(tarnRandom());
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = grey;
        // The grey is drawn before the alpha, and swapping them would change the texture for a
        // given generator state. The product is truncated: 0.5 gives 127.5 and is stored as 127.
        pixels[i * 4 + 3] = uint8_t(double(tarnRandomFloat()) * 255.0);
    }
    Texture* texture = newTexture(width, height, 1.0f, 1.0f, 1.0f, flags);
    if (texture) uploadGenerated(texture, pixels);
    tarnDrawLoadingBar();
    std::free(pixels);
    return texture;
}

Texture* tarnNoise3DTexture(int width, int height, int depth, RenderFlags flags) {
    const std::size_t count = std::size_t(width) * height * depth;
    auto* texels = static_cast<unsigned char*>(std::malloc(count * 4));
    if (!texels) {
        fatalErrorf("out of memory for a %i x %i x %i texture", width, height, depth);
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        tarnRandom();   // one value dropped per texel
        for (int c = 0; c < 4; ++c) texels[i * 4 + c] = uint8_t(tarnRandom());
    }
    Texture* texture = static_cast<Texture*>(std::calloc(1, sizeof(Texture)));
    if (!texture) {
        std::free(texels);
        fatalError("out of memory");
        return nullptr;
    }
    texture->flags = flags & textureCreateMask;
    texture->width = width;
    texture->height = height;
    texture->scaleS = texture->scaleT = texture->scaleR = 1.0f;
    tglGenTextures(1, &texture->glName);
    tglBindTexture(GL_TEXTURE_3D, texture->glName);
    // There is no 3D mipmap builder: every such texture has one level, so its
    // filters must not ask for mipmaps.
    tglTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    tglTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    tglTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    tglTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    tglTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    tglTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, width, height, depth, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    tarnDrawLoadingBar();
    std::free(texels);
    return texture;
}

int tarnHalveImage(unsigned char* pixels, int halfWidth, int halfHeight) {
    const int width = halfWidth * 2;
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x)
            for (int c = 0; c < 4; ++c) {
                // Working in place is possible because writing never overtakes reading. With
                // halfWidth 2, the texel at x 1, y 1 reads from bytes 40, 44, 56 and 60 and writes
                // to byte 12.
                const std::size_t top = (std::size_t(2 * y) * width + 2 * x) * 4 + c;
                const std::size_t bottom = top + std::size_t(width) * 4;
                const int sum = pixels[top] + pixels[top + 4] + pixels[bottom] + pixels[bottom + 4];
                // The average is truncated, not rounded: 10 + 10 + 10 + 13 = 43 gives 10.75 and is
                // stored as 10.
                pixels[(std::size_t(y) * halfWidth + x) * 4 + c] = uint8_t(double(sum) * 0.25);
            }
    const std::size_t quarter = std::size_t(halfWidth) * halfHeight * 4;
    // For a 4 x 4 image reduced to 2 x 2, the result takes 16 bytes, the 48 after it are cleared,
    // and 64, the size of the full buffer, is returned.
    std::memset(pixels + quarter, 0, quarter * 3);
    return int(quarter * 4);
}

void tarnApertureBlur(const unsigned char* source, unsigned char* destination, float radiusFactor, int width,
                      int height) {
    // The radius follows the width alone and applies to both axes. Width 256 and factor 0.02 give
    // r 5.12, radius 5 and a 14 x 14 kernel covering offsets -7 to 6.
    const double r = double(width) * double(radiusFactor);
    const int radius = int(r);
    const int size = 2 * radius + 4;
    // Directions of the pentagon's five sides, in radians, about a fifth of a turn apart.
    static constexpr double angles[] = {2.5, 3.76, 5.02, 6.28, 7.54};

    // Weights over the pentagon, brighter toward its rim, normalised to 1.
    std::vector<float> weights(std::size_t(size) * size);
    double sum = 0.0;
    for (int ky = 0; ky < size; ++ky)
        for (int kx = 0; kx < size; ++kx) {
            const double x = kx - radius - 2 + 0.23;
            const double y = ky - radius - 2 + 0.17;
            double s = -1e300;
            // The largest projection onto the five directions tells how far out the point lies;
            // lines of equal `s` are pentagons.
            for (double t : angles) s = std::fmax(s, x * std::sin(t) + y * std::cos(t));
            s *= 1.1;
            // Softens the rim: the factor is 1 up to half a pixel inside r and falls to 0 at r.
            // With r 5.12, an `s` of 5 gives 0.24.
            double edge = 2.0 * (r - s);
            edge = edge < 0.0 ? 0.0 : (edge > 1.0 ? 1.0 : edge);
            // Grows from about r at the centre to almost 4r near the rim: for r 10, an `s` of 9.5
            // weighs 38.5.
            const float w = float((3.0 * s + r) * edge);
            weights[std::size_t(ky) * size + kx] = w;
            sum += w;
        }
    // A radius of 0 leaves every weight 0. The test avoids dividing by zero, and the destination
    // is then filled with zeros, alpha included.
    if (sum != 0.0)
        for (float& w : weights) w = float(double(w) / sum);

    // Channels decoded as in the mipmap filter, highlights boosted.
    auto decode = [](unsigned char byte, bool colour) {
        double v = double(float(double(byte) * 0.00392156862745098));
        if (!colour) return v;
        // Lifts bright values so that highlights spread visibly: 1.0 becomes 1 + 20 x 0.0225 =
        // 1.45 and squares to about 2.1. Alpha has already returned unchanged.
        if (v > 0.85) v = v + 20.0 * (v - 0.85) * (v - 0.85);
        return v * v;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double total[4] = {0.0, 0.0, 0.0, 0.0};
            for (int ky = 0; ky < size; ++ky) {
                // The weight of skipped neighbours is not shared among the rest, so colour and
                // alpha both fall off toward the image borders.
                const int sy = y + ky - radius - 2;
                if (sy < 0 || sy >= height) continue;   // rows outside the image are skipped
                for (int kx = 0; kx < size; ++kx) {
                    const int sx = x + kx - radius - 2;
                    if (sx < 0 || sx >= width) continue;
                    const double w = weights[std::size_t(ky) * size + kx];
                    if (w == 0.0) continue;
                    // Neighbours are read from the source after earlier pixels have been written,
                    // so source and destination must not overlap.
                    const unsigned char* p = source + (std::size_t(sy) * width + sx) * 4;
                    for (int c = 0; c < 4; ++c) total[c] += w * decode(p[c], c < 3);
                }
            }
            unsigned char* out = destination + (std::size_t(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                const double value = total[c];
                // The square root undoes the squaring in `decode`, for colour only. A total of
                // 0.25 is stored as 127 in a colour channel but as 63 in alpha.
                double scaled = value > 0.0 ? (c < 3 ? std::sqrt(value) : value) * 255.9 : 0.0;
                // Boosted highlights can go well past 255, and converting such a double to uint8_t
                // is undefined, so the limit has to come before the cast.
                out[c] = scaled >= 255.0 ? 255 : uint8_t(scaled);
            }
        }
}
