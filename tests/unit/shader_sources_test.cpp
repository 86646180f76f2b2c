// The embedded GLSL texts: exact pass-through stages, no version line.
#include <gtest/gtest.h>

#include <string>

#include "demo/shader_sources.h"

// Each embedded source is a byte array with a separate size, and the helper copies exactly that
// many bytes, so a zero inside the text survives and can be searched for. One test compares two
// vertex stages character by character; the other runs shared checks over a table of sources.
static std::string text(const unsigned char* bytes, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

TEST(ShaderSources, PassThroughStagesAreExactlyTheShowsTexts) {
    EXPECT_EQ(text(shader_passthrough_vert, shader_passthrough_vert_size),
              "void main() {  gl_TexCoord[0] = gl_TextureMatrix[0]*gl_MultiTexCoord0;  gl_Position = ftransform();}");
    // Differs from the text above only in whitespace, tabs for double spaces, so reformatting
    // either shader fails.
    EXPECT_EQ(text(shader_reflector_vert, shader_reflector_vert_size),
              "void main() {\tgl_TexCoord[0] = gl_TextureMatrix[0]*gl_MultiTexCoord0;\tgl_Position = ftransform();}");
}

TEST(ShaderSources, EverySourceIsGlsl110WithoutVersionLineAndEndsInAZero) {
    const struct {
        const unsigned char* bytes;
        std::size_t size;
    } sources[] = {
        {shader_passthrough_vert, shader_passthrough_vert_size}, {shader_reflector_vert, shader_reflector_vert_size},
        {shader_parallax_vert, shader_parallax_vert_size},       {shader_blurz_frag, shader_blurz_frag_size},
        {shader_distort_frag, shader_distort_frag_size},         {shader_contrast_frag, shader_contrast_frag_size},
        {shader_parallax_frag, shader_parallax_frag_size},       {shader_reflector_frag, shader_reflector_frag_size},
        {shader_downz_frag, shader_downz_frag_size},             {shader_parallax_linear_frag, shader_parallax_linear_frag_size},
        {shader_parallax_common_glsl, shader_parallax_common_glsl_size},
    };
    for (const auto& source : sources) {
        std::string s = text(source.bytes, source.size);
        EXPECT_GT(s.size(), 50u);
        EXPECT_EQ(s.find("#version"), std::string::npos);
        // A size that counted the terminator would put a zero in s and fail here.
        EXPECT_EQ(s.find('\0'), std::string::npos);
        // Reads one byte past the stated size, so each array must hold size + 1 bytes.
        EXPECT_EQ(source.bytes[source.size], 0);
    }
    for (const unsigned char* bytes : {shader_parallax_vert, shader_parallax_common_glsl}) {
        // Takes no size, so it relies on that closing zero.
        std::string s = reinterpret_cast<const char*>(bytes);
        // The guard lets an earlier definition of NUM_LIGHTS replace the default 2.
        EXPECT_NE(s.find("#ifndef NUM_LIGHTS\n#define NUM_LIGHTS 2\n#endif"), std::string::npos);
    }
}
