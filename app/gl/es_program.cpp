#include "app/gl/es_program.h"

#include <cstdio>
#include <vector>

#include "app/gl/entry_points.h"
#include "app/gl/shader_objects_es.h"

namespace {
// The programs are made and fed through the engine's shader-object table
// (app/gl/entry_points.h), which tglFetchEsShaderObjects fills from ES 3.0's
// core names; true once it is filled for the current context.
bool fetched = false;

const char* const kUnitDigits[kEsTextureUnits] = {"0", "1", "2", "3"};

const char* samplerType(EsTextureTarget t) {
    return t == kEsTextureCube ? "samplerCube" : t == kEsTexture3D ? "sampler3D" : "sampler2D";
}

bool needsEye(const EsVariant& v) { return v.fogMode != 0 || v.lighting; }

std::string vertexText(const EsVariant& v) {
    std::string t = "#version 300 es\nprecision highp float;\n";
    t += "in vec4 tgl_Vertex;\nin vec4 tgl_Color;\n";
    if (v.lighting) t += "in vec3 tgl_Normal;\n";
    t += "uniform mat4 tgl_ModelViewProjectionMatrix;\n";
    if (needsEye(v)) t += "uniform mat4 tgl_ModelViewMatrix;\n";
    if (v.lighting) {
        t += "uniform mat3 tgl_NormalMatrix;\n"
             "struct tgl_LightSourceParameters {\n"
             "    vec4 ambient; vec4 diffuse; vec4 specular; vec4 position;\n"
             "    float constantAttenuation; float linearAttenuation; float quadraticAttenuation;\n"
             "};\n"
             "uniform tgl_LightSourceParameters tgl_LightSource[1];\n"
             "struct tgl_MaterialParameters { vec4 emission; vec4 ambient; vec4 diffuse; vec4 specular; "
             "float shininess; };\n"
             "uniform tgl_MaterialParameters tgl_FrontMaterial;\n"
             "uniform vec4 tgl_LightModelAmbient;\n";
    }
    t += "uniform mat4 tgl_TextureMatrix[" + std::to_string(kEsTextureUnits) + "];\n";
    for (int u = 0; u < kEsTextureUnits; ++u) {
        if (v.target[u] == kEsTextureOff) continue;
        t += std::string("in vec4 tgl_MultiTexCoord") + kUnitDigits[u] + ";\n";
        t += std::string("out vec4 tgl_TexCoord") + kUnitDigits[u] + ";\n";
    }
    t += v.flat ? "flat out vec4 tgl_FrontColor;\n" : "out vec4 tgl_FrontColor;\n";
    if (v.fogMode) t += "out float tgl_FogFragCoord;\n";

    t += "void main() {\n"
         "    gl_Position = tgl_ModelViewProjectionMatrix * tgl_Vertex;\n";
    if (needsEye(v)) t += "    vec4 eye = tgl_ModelViewMatrix * tgl_Vertex;\n";
    for (int u = 0; u < kEsTextureUnits; ++u) {
        if (v.target[u] == kEsTextureOff) continue;
        t += std::string("    tgl_TexCoord") + kUnitDigits[u] + " = tgl_TextureMatrix[" + kUnitDigits[u] +
             "] * tgl_MultiTexCoord" + kUnitDigits[u] + ";\n";
    }
    // Mesa's distance for fog when nothing else is asked: the eye-space
    // depth, without the divide by w.
    if (v.fogMode) t += "    tgl_FogFragCoord = abs(eye.z);\n";
    if (!v.lighting) {
        t += "    tgl_FrontColor = tgl_Color;\n";
    } else {
        const char* ambient = v.colorMaterial ? "tgl_Color" : "tgl_FrontMaterial.ambient";
        const char* diffuse = v.colorMaterial ? "tgl_Color" : "tgl_FrontMaterial.diffuse";
        t += std::string("    vec4 materialAmbient = ") + ambient + ";\n" +
             "    vec4 materialDiffuse = " + diffuse + ";\n" +
             "    vec4 c = tgl_FrontMaterial.emission + materialAmbient * tgl_LightModelAmbient;\n";
        if (v.light0) {
            t += v.normalize ? "    vec3 n = normalize(tgl_NormalMatrix * tgl_Normal);\n"
                             : "    vec3 n = tgl_NormalMatrix * tgl_Normal;\n";
            // A light with w = 0 shines from a direction; otherwise from a
            // point, attenuated by its distance. The viewer is at infinity
            // on +z (no local viewer), so the half vector is VP + (0, 0, 1).
            t += "    vec4 p = tgl_LightSource[0].position;\n"
                 "    vec3 vp;\n"
                 "    float attenuation = 1.0;\n"
                 "    if (p.w != 0.0) {\n"
                 "        vp = p.xyz / p.w - eye.xyz / eye.w;\n"
                 "        float d = length(vp);\n"
                 "        vp = vp / d;\n"
                 "        attenuation = 1.0 / (tgl_LightSource[0].constantAttenuation\n"
                 "            + tgl_LightSource[0].linearAttenuation * d\n"
                 "            + tgl_LightSource[0].quadraticAttenuation * d * d);\n"
                 "    } else {\n"
                 "        vp = normalize(p.xyz);\n"
                 "    }\n"
                 "    float nDotVp = max(dot(n, vp), 0.0);\n"
                 "    float nDotH = max(dot(n, normalize(vp + vec3(0.0, 0.0, 1.0))), 0.0);\n"
                 // GL takes 0^0 as 1; GLSL leaves pow(0, 0) undefined.
                 "    float shine = tgl_FrontMaterial.shininess == 0.0 ? 1.0 : pow(nDotH, tgl_FrontMaterial.shininess);\n"
                 "    float specular = nDotVp > 0.0 ? shine : 0.0;\n"
                 "    c += attenuation * (materialAmbient * tgl_LightSource[0].ambient\n"
                 "        + nDotVp * materialDiffuse * tgl_LightSource[0].diffuse\n"
                 "        + specular * tgl_FrontMaterial.specular * tgl_LightSource[0].specular);\n";
        }
        t += "    tgl_FrontColor = vec4(clamp(c.rgb, 0.0, 1.0), clamp(materialDiffuse.a, 0.0, 1.0));\n";
    }
    t += "}\n";
    return t;
}

const char* alphaCondition(GLenum func) {
    switch (func) {
        case GL_LESS: return "c.a < tgl_AlphaRef";
        case GL_EQUAL: return "c.a == tgl_AlphaRef";
        case GL_LEQUAL: return "c.a <= tgl_AlphaRef";
        case GL_GREATER: return "c.a > tgl_AlphaRef";
        case GL_NOTEQUAL: return "c.a != tgl_AlphaRef";
        case GL_GEQUAL: return "c.a >= tgl_AlphaRef";
        default: return "false";   // GL_NEVER
    }
}

std::string fragmentText(const EsVariant& v) {
    // Every sampler at full precision, as the show's own shaders get from
    // their prelude: a fetch has its sampler's precision, and GLSL ES makes
    // 2D and cube samplers lowp unless told (3D ones get no default at all).
    // Through a lowp fetch Mesa's product of texel and colour comes out a
    // shade under desktop GL's, so where it falls on a half level (a texel
    // times the glow's quarter tint, one texel value in four) it rounds the
    // other way: a level off on an eighth of the values for each glow the
    // window adds, six of them.
    std::string t = "#version 300 es\nprecision highp float;\nprecision highp sampler2D;\n"
                    "precision highp samplerCube;\nprecision highp sampler3D;\n";
    t += v.flat ? "flat in vec4 tgl_FrontColor;\n" : "in vec4 tgl_FrontColor;\n";
    bool envColor = false;
    for (int u = 0; u < kEsTextureUnits; ++u) {
        if (v.target[u] == kEsTextureOff) continue;
        t += std::string("in vec4 tgl_TexCoord") + kUnitDigits[u] + ";\n";
        t += std::string("uniform ") + samplerType(v.target[u]) + " " + kEsSamplerNames[u] + ";\n";
        envColor = envColor || v.env[u] == kEsEnvBlend;
    }
    if (envColor) t += "uniform vec4 tgl_TextureEnvColor[" + std::to_string(kEsTextureUnits) + "];\n";
    if (v.fogMode) {
        t += "in float tgl_FogFragCoord;\n"
             "struct tgl_FogParameters { vec4 color; float density; float start; float end; float scale; };\n"
             "uniform tgl_FogParameters tgl_Fog;\n";
    }
    if (v.alphaFunc) t += "uniform float tgl_AlphaRef;\n";
    t += "out vec4 tgl_FragColor;\n"
         "void main() {\n"
         "    vec4 c = tgl_FrontColor;\n"
         "    vec4 s;\n";
    for (int u = 0; u < kEsTextureUnits; ++u) {
        if (v.target[u] == kEsTextureOff) continue;
        const std::string coord = std::string("tgl_TexCoord") + kUnitDigits[u];
        // GL divides s, t (and r) by q for 2D and 3D textures and takes a
        // cube map's direction as it is.
        if (v.target[u] == kEsTextureCube)
            t += "    s = texture(" + std::string(kEsSamplerNames[u]) + ", " + coord + ".xyz);\n";
        else
            t += "    s = textureProj(" + std::string(kEsSamplerNames[u]) + ", " + coord + ");\n";
        switch (v.env[u]) {
            case kEsEnvModulate: t += "    c = c * s;\n"; break;
            case kEsEnvReplace: t += "    c = s;\n"; break;
            case kEsEnvDecal: t += "    c = vec4(mix(c.rgb, s.rgb, s.a), c.a);\n"; break;
            case kEsEnvBlend:
                t += std::string("    c = vec4(mix(c.rgb, tgl_TextureEnvColor[") + kUnitDigits[u] +
                     "].rgb, s.rgb), c.a * s.a);\n";
                break;
            case kEsEnvAdd: t += "    c = vec4(min(c.rgb + s.rgb, vec3(1.0)), c.a * s.a);\n"; break;
        }
    }
    if (v.fogMode) {
        // The factor per fragment from the interpolated distance; fog
        // leaves alpha alone.
        if (v.fogMode == GL_LINEAR)
            t += "    float f = (tgl_Fog.end - tgl_FogFragCoord) * tgl_Fog.scale;\n";
        else if (v.fogMode == GL_EXP)
            t += "    float f = exp(-tgl_Fog.density * tgl_FogFragCoord);\n";
        else
            t += "    float f = exp(-(tgl_Fog.density * tgl_FogFragCoord) * (tgl_Fog.density * tgl_FogFragCoord));\n";
        t += "    c.rgb = mix(tgl_Fog.color.rgb, c.rgb, clamp(f, 0.0, 1.0));\n";
    }
    if (v.alphaFunc) t += std::string("    if (!(") + alphaCondition(v.alphaFunc) + ")) discard;\n";
    t += "    tgl_FragColor = c;\n"
         "}\n";
    return t;
}

// The table's log calls tell a shader from a program themselves.
std::string infoLog(GLuint object) {
    GLint length = 0;
    tgl::glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    std::vector<char> text(std::size_t(length > 0 ? length : 1), '\0');
    tgl::glGetInfoLogARB(object, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

std::string keyName(EsVariantKey key) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", key);
    return text;
}

GLuint compile(GLenum stage, const std::string& text, EsVariantKey key, std::string* message) {
    const GLuint shader = tgl::glCreateShaderObjectARB(stage);
    const char* source = text.c_str();
    tgl::glShaderSourceARB(shader, 1, &source, nullptr);
    tgl::glCompileShaderARB(shader);
    GLint ok = GL_FALSE;
    tgl::glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
    if (ok) return shader;
    *message = std::string("the ES backend's ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader for fixed-function variant " + keyName(key) + " does not compile: " +
               infoLog(shader);
    tgl::glDeleteObjectARB(shader);
    return 0;
}

GLint at(GLuint program, const char* name) { return tgl::glGetUniformLocationARB(program, name); }

void lookUp(EsProgram* p) {
    const GLuint g = p->program;
    p->modelview = at(g, "tgl_ModelViewMatrix");
    p->modelviewProjection = at(g, "tgl_ModelViewProjectionMatrix");
    p->normalMatrix = at(g, "tgl_NormalMatrix");
    for (int u = 0; u < kEsTextureUnits; ++u) {
        p->textureMatrix[u] = at(g, ("tgl_TextureMatrix[" + std::to_string(u) + "]").c_str());
        p->envColor[u] = at(g, ("tgl_TextureEnvColor[" + std::to_string(u) + "]").c_str());
    }
    p->fogColor = at(g, "tgl_Fog.color");
    p->fogDensity = at(g, "tgl_Fog.density");
    p->fogStart = at(g, "tgl_Fog.start");
    p->fogEnd = at(g, "tgl_Fog.end");
    p->fogScale = at(g, "tgl_Fog.scale");
    p->alphaRef = at(g, "tgl_AlphaRef");
    p->lightAmbient = at(g, "tgl_LightSource[0].ambient");
    p->lightDiffuse = at(g, "tgl_LightSource[0].diffuse");
    p->lightSpecular = at(g, "tgl_LightSource[0].specular");
    p->lightPosition = at(g, "tgl_LightSource[0].position");
    p->lightConstant = at(g, "tgl_LightSource[0].constantAttenuation");
    p->lightLinear = at(g, "tgl_LightSource[0].linearAttenuation");
    p->lightQuadratic = at(g, "tgl_LightSource[0].quadraticAttenuation");
    p->materialEmission = at(g, "tgl_FrontMaterial.emission");
    p->materialAmbient = at(g, "tgl_FrontMaterial.ambient");
    p->materialDiffuse = at(g, "tgl_FrontMaterial.diffuse");
    p->materialSpecular = at(g, "tgl_FrontMaterial.specular");
    p->materialShininess = at(g, "tgl_FrontMaterial.shininess");
    p->sceneAmbient = at(g, "tgl_LightModelAmbient");
}

bool make(EsProgram* p, EsVariantKey key, std::string* message) {
    const EsProgramSource source = esProgramSource(key);
    const GLuint vertex = compile(GL_VERTEX_SHADER, source.vertex, key, message);
    if (!vertex) return false;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, source.fragment, key, message);
    if (!fragment) {
        tgl::glDeleteObjectARB(vertex);
        return false;
    }
    const GLuint program = tgl::glCreateProgramObjectARB();
    tgl::glAttachObjectARB(program, vertex);
    tgl::glAttachObjectARB(program, fragment);
    for (int a = 0; a < kEsAttribCount; ++a) tgl::glBindAttribLocationARB(program, GLuint(a), kEsAttribNames[a]);
    tgl::glLinkProgramARB(program);
    // Flagged for deletion: they go with the program.
    tgl::glDeleteObjectARB(vertex);
    tgl::glDeleteObjectARB(fragment);
    GLint ok = GL_FALSE;
    tgl::glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &ok);
    if (!ok) {
        *message = "the ES backend's program for fixed-function variant " + keyName(key) +
                   " does not link: " + infoLog(program);
        tgl::glDeleteObjectARB(program);
        return false;
    }
    p->program = program;
    p->key = key;
    lookUp(p);

    // Each unit's sampler reads its own unit, for the program's life.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    tgl::glUseProgramObjectARB(program);
    for (int u = 0; u < kEsTextureUnits; ++u) {
        const GLint sampler = at(program, kEsSamplerNames[u]);
        if (sampler >= 0) tgl::glUniform1iARB(sampler, u);
    }
    tgl::glUseProgramObjectARB(GLuint(previous));
    return true;
}

void set4(GLint location, const float* v) {
    if (location >= 0) tgl::glUniform4fvARB(location, 1, v);
}

void set1(GLint location, float v) {
    if (location >= 0) tgl::glUniform1fARB(location, v);
}
}  // namespace

EsProgramSource esProgramSource(EsVariantKey key) {
    const EsVariant v = esFixedVariant(key);
    return {vertexText(v), fragmentText(v)};
}

bool esFetchProgramEntryPoints(std::string* message) {
    std::string missing;
    fetched = tglFetchEsShaderObjects(&missing);
    if (!fetched) *message = "the OpenGL ES context lacks " + missing;
    return fetched;
}

const EsProgram* esProgramFor(EsProgramCache* cache, EsVariantKey key, std::string* message) {
    const auto found = cache->programs.find(key);
    if (found != cache->programs.end()) return &found->second;
    if (!fetched && !esFetchProgramEntryPoints(message)) return nullptr;
    EsProgram program;
    if (!make(&program, key, message)) return nullptr;
    return &cache->programs.emplace(key, program).first->second;
}

void esProgramCacheClear(EsProgramCache* cache) {
    for (const auto& entry : cache->programs) tgl::glDeleteObjectARB(entry.second.program);
    cache->programs.clear();
    // The next context may hand out other entry points.
    fetched = false;
}

void esUseFixedProgram(const EsProgram* p, const EsFixedState* s, const EsDrawMatrices& m) {
    tgl::glUseProgramObjectARB(p->program);
    if (p->modelview >= 0) tgl::glUniformMatrix4fvARB(p->modelview, 1, GL_FALSE, m.modelview);
    if (p->modelviewProjection >= 0) tgl::glUniformMatrix4fvARB(p->modelviewProjection, 1, GL_FALSE, m.modelviewProjection);
    if (p->normalMatrix >= 0) tgl::glUniformMatrix3fvARB(p->normalMatrix, 1, GL_FALSE, m.normal);
    for (int u = 0; u < kEsTextureUnits; ++u) {
        if (p->textureMatrix[u] >= 0) tgl::glUniformMatrix4fvARB(p->textureMatrix[u], 1, GL_FALSE, m.texture[u]);
        set4(p->envColor[u], s->units[u].envColor);
    }

    set4(p->fogColor, s->fog.color);
    set1(p->fogDensity, s->fog.density);
    set1(p->fogStart, s->fog.start);
    set1(p->fogEnd, s->fog.end);
    // As Mesa takes it: an empty range fogs by the end alone.
    set1(p->fogScale, s->fog.end == s->fog.start ? 1.0f : 1.0f / (s->fog.end - s->fog.start));
    set1(p->alphaRef, s->alpha.ref);

    const EsLight& light = s->lights[0];
    set4(p->lightAmbient, light.ambient);
    set4(p->lightDiffuse, light.diffuse);
    set4(p->lightSpecular, light.specular);
    set4(p->lightPosition, light.position);
    set1(p->lightConstant, light.constantAttenuation);
    set1(p->lightLinear, light.linearAttenuation);
    set1(p->lightQuadratic, light.quadraticAttenuation);
    set4(p->materialEmission, s->front.emission);
    set4(p->materialAmbient, s->front.ambient);
    set4(p->materialDiffuse, s->front.diffuse);
    set4(p->materialSpecular, s->front.specular);
    set1(p->materialShininess, s->front.shininess);
    set4(p->sceneAmbient, s->sceneAmbient);
}

void esLookUpLightSources(GLuint program, EsLightSourceUniforms* out) {
    std::string missing;
    const bool usable = fetched || esFetchProgramEntryPoints(&missing);
    for (int i = 0; i < kEsLights; ++i) {
        if (!usable) {
            out->ambient[i] = out->diffuse[i] = out->specular[i] = out->position[i] = -1;
            continue;
        }
        const std::string light = "tgl_LightSource[" + std::to_string(i) + "].";
        out->ambient[i] = at(program, (light + "ambient").c_str());
        out->diffuse[i] = at(program, (light + "diffuse").c_str());
        out->specular[i] = at(program, (light + "specular").c_str());
        out->position[i] = at(program, (light + "position").c_str());
    }
}

void esSetLightSources(const EsLightSourceUniforms& u, const EsFixedState* s) {
    for (int i = 0; i < kEsLights; ++i) {
        set4(u.ambient[i], s->lights[i].ambient);
        set4(u.diffuse[i], s->lights[i].diffuse);
        set4(u.specular[i], s->lights[i].specular);
        set4(u.position[i], s->lights[i].position);
    }
}
