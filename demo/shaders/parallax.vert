// Relief mapping: moves the eye and light directions into the surface's
// tangent space (tangent in texture-coordinate set 7, w = handedness).
#ifndef NUM_LIGHTS
#define NUM_LIGHTS 2
#endif

varying vec3 normal;
varying vec3 lightDir[NUM_LIGHTS];
varying vec3 eye;
varying float camdot;

void main()
{
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    vec4 tangent = gl_MultiTexCoord7;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    vec3 t = normalize(gl_NormalMatrix * tangent.xyz);
    vec3 b = cross(n, t) * tangent.w;
    vec4 pos = gl_ModelViewMatrix * gl_Vertex;
    // Grazing views march finer: camdot grows towards the silhouette.
    camdot = 1.0 - dot(n, normalize(-pos.xyz));
    camdot = camdot * camdot * camdot * 2.0;
    for (int i = 0; i < NUM_LIGHTS; i++) {
        vec3 v = (gl_LightSource[i].position - pos).xyz;
        lightDir[i] = vec3(dot(v, t), dot(v, b), dot(v, n));
    }
    // Note the order: normal part second, bitangent part third.
    vec3 w = -pos.xyz;
    eye = vec3(dot(w, t), dot(w, n), dot(w, b));
    normal = n;
    gl_Position = ftransform();
}
