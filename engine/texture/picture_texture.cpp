// Textures from JPEG pictures: power-of-two size, the picture in the
// top-left corner, opaque white around it.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/errors.h"
#include "app/gl/layer.h"
#include "engine/render/view.h"
#include "engine/texture/texture.h"

Texture* tarnWhiteTexture = nullptr;

void tarnUploadPictureLevels(int width, int height, const unsigned char* texels, RenderFlags flags) {
    if (flags & RF_NO_MIPMAP)
        tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    else
        tgluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

Texture* tarnLoadTexture(const char* colorPath, const char* alphaPath, PixelFilter filter, float scaleS,
                         float scaleT, float scaleR, RenderFlags flags) {
    return tarnLoadTextureKeepingTexels(colorPath, alphaPath, filter, scaleS, scaleT, scaleR, flags, nullptr);
}

Texture* tarnLoadTextureKeepingTexels(const char* colorPath, const char* alphaPath, PixelFilter filter,
                                      float scaleS, float scaleT, float scaleR, RenderFlags flags,
                                      std::vector<uint8_t>* texelsKept) {
    flags &= textureCreateMask;
    if (!colorPath && !alphaPath) {
        fatalError("stoopid");
        return nullptr;
    }

    // A picture whose power-of-two size the driver cannot hold is refused
    // before it is decoded.
    GLint maxSize = 0;
    tglGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int maxSide = maxSize >= 1 ? tarnNextPow2(maxSize + 1) / 2 : 0;

    int pictureWidth = 0;
    int pictureHeight = 0;
    unsigned char* alpha = nullptr;
    if (alphaPath) {
        alpha = tarnLoadJpegBounded(alphaPath, &pictureWidth, &pictureHeight, maxSide);
        if (!alpha) return nullptr;
    }
    unsigned char* color = nullptr;
    if (colorPath) {
        int colorWidth = 0;
        int colorHeight = 0;
        color = tarnLoadJpegBounded(colorPath, &colorWidth, &colorHeight, maxSide);
        if (!color) {
            std::free(alpha);
            return nullptr;
        }
        // The alpha picture is read at the colour picture's offsets: a
        // smaller one would be read past its end.
        if (alpha && (colorWidth != pictureWidth || colorHeight != pictureHeight)) {
            fatalErrorf("%s and %s differ in size (%i x %i, %i x %i)", colorPath, alphaPath, colorWidth,
                        colorHeight, pictureWidth, pictureHeight);
            std::free(alpha);
            std::free(color);
            return nullptr;
        }
        pictureWidth = colorWidth;
        pictureHeight = colorHeight;
    }

    const int textureWidth = tarnNextPow2(pictureWidth);
    const int textureHeight = tarnNextPow2(pictureHeight);
    const char* name = colorPath ? colorPath : alphaPath;

    const std::size_t pixelCount = std::size_t(pictureWidth) * std::size_t(pictureHeight);
    if (!color) {
        // No colour picture: white, read with the decoded pictures' stride.
        color = static_cast<unsigned char*>(std::malloc(pixelCount * 4));
        if (color) std::memset(color, 0xFF, pixelCount * 4);
    }
    auto* texels = static_cast<unsigned char*>(std::malloc(std::size_t(textureWidth) * textureHeight * 4));
    auto* texture = static_cast<Texture*>(std::calloc(1, sizeof(Texture)));
    if (!color || !texels || !texture) {
        fatalErrorf("%s: out of memory for a %i x %i texture", name, textureWidth, textureHeight);
        std::free(alpha);
        std::free(color);
        std::free(texels);
        std::free(texture);
        return nullptr;
    }
    // Opaque white outside the picture: the rest of each picture row, then
    // the rows below it.
    const std::size_t textureRow = std::size_t(textureWidth) * 4;
    for (int y = 0; y < pictureHeight; ++y)
        std::memset(texels + y * textureRow + std::size_t(pictureWidth) * 4, 0xFF,
                    textureRow - std::size_t(pictureWidth) * 4);
    std::memset(texels + pictureHeight * textureRow, 0xFF, (std::size_t(textureHeight) - pictureHeight) * textureRow);

    for (int y = 0; y < pictureHeight; ++y) {
        const unsigned char* colorRow = color + std::size_t(y) * pictureWidth * 3;
        const unsigned char* alphaRow = alpha ? alpha + std::size_t(y) * pictureWidth * 3 : nullptr;
        unsigned char* target = texels + y * textureRow;
        for (int x = 0; x < pictureWidth; ++x, colorRow += 3, target += 4) {
            uint8_t r = colorRow[0];
            uint8_t g = colorRow[1];
            uint8_t b = colorRow[2];
            uint8_t a = alphaRow ? alphaRow[std::size_t(x) * 3] : 255;
            if (filter) {
                uint32_t packed = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
                packed = filter(packed);
                r = uint8_t(packed);
                g = uint8_t(packed >> 8);
                b = uint8_t(packed >> 16);
                a = uint8_t(packed >> 24);
            }
            target[0] = r;
            target[1] = g;
            target[2] = b;
            target[3] = a;
        }
    }

    tglGenTextures(1, &texture->glName);
    texture->flags = flags;
    texture->width = textureWidth;
    texture->height = textureHeight;
    texture->scaleS = float(double(pictureWidth) / double(textureWidth) * scaleS);
    texture->scaleT = float(double(pictureHeight) / double(textureHeight) * scaleT);
    texture->scaleR = scaleR;

    // No filter or wrap is set here: binding sets them every time.
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    tarnUploadPictureLevels(textureWidth, textureHeight, texels, flags);
    if (texelsKept) texelsKept->assign(texels, texels + std::size_t(textureWidth) * textureHeight * 4);

    std::free(color);
    std::free(alpha);
    std::free(texels);
    tarnDrawLoadingBar();
    return texture;
}

TextureRef tarnLoadTextureRef(const char* colorPath, const char* alphaPath, PixelFilter filter, int32_t columns,
                              int32_t rows, RenderFlags flags) {
    TextureRef ref;
    // A failed load shows only as a null ref.texture; columns and rows are filled in regardless.
    ref.texture = tarnLoadTexture(colorPath, alphaPath, filter, 1.0f, 1.0f, 1.0f, flags);
    ref.columns = columns;
    ref.rows = rows;
    return ref;
}
