// What both relief marches share: their inputs, the plain step-by-step
// search, and the lighting of the relief normal found. Each march's own
// main follows this text in the same source (see demo/relief_march.cpp).
#ifndef NUM_LIGHTS
#define NUM_LIGHTS 2
#endif

uniform sampler2D t_color;
uniform sampler2D t_disp;
uniform sampler2D t_normal;
uniform float parallaxHeight;

varying vec3 normal;
varying vec3 lightDir[NUM_LIGHTS];
varying vec3 eye;
varying float camdot;

// The plain search from texcoord: one step of delta at a time, the ray's
// level stepSize lower each step, until the height read is at or above it.
// Returns where it stopped.
vec2 plainSearch(vec2 texcoord, vec2 delta, float stepSize, float height)
{
    float bheight = 1.0;
    int counter = 0;
    while (height < bheight && counter < 10000) {
        bheight -= stepSize;
        texcoord += delta;
        height = texture2D(t_disp, texcoord).r;
        counter += 1;
    }
    return texcoord;
}

// The relief normal at texcoord lit by the fixed-function lights, seen
// along e.
vec4 reliefLight(vec2 texcoord, vec3 e)
{
    vec3 n = normalize(2.0 * texture2D(t_normal, texcoord).xyz - 1.0);
    // The colour map is indexed by the relief normal, not by position.
    vec4 col = texture2D(t_color, n.xy + e.xy * 0.025);
    vec4 ambient = vec4(0.0);
    vec4 diffuse = vec4(0.0);
    vec4 specular = vec4(0.0);
    for (int i = 0; i < NUM_LIGHTS; i++) {
        vec3 l = normalize(lightDir[i]);
        float diff = dot(n, l);
        ambient += gl_LightSource[i].ambient;
        if (diff > 0.0) {
            diffuse += gl_LightSource[i].diffuse * diff;
            vec3 r = reflect(-l, n);
            // The light's specular alpha is its shininess exponent.
            specular += vec4(gl_LightSource[i].specular.xyz, 1.0)
                * pow(max(dot(r, e), 0.0), gl_LightSource[i].specular.w);
        }
    }
    return ambient * col + diffuse * col + specular;
}
