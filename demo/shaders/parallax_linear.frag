// Relief mapping: marches the view ray down through the height map, then
// lights the relief normal found there with the fixed-function lights.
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

void main()
{
    vec3 e = normalize(eye);
    float lod = 64.0 + 30.0 * camdot;
    vec2 texcoord = gl_TexCoord[0].xy;
    float height = texture2D(t_disp, texcoord).r;
    float numSteps = mix(2.0 * lod, lod, e.x);
    float stepSize = 1.0 / numSteps;
    vec2 delta = vec2(-e.x, e.z) * parallaxHeight / (e.y * numSteps);
    float bheight = 1.0;
    int counter = 0;
    while (height < bheight && counter < 10000) {
        bheight -= stepSize;
        texcoord += delta;
        height = texture2D(t_disp, texcoord).r;
        counter += 1;
    }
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
    gl_FragColor = ambient * col + diffuse * col + specular;
}
