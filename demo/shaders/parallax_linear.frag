// Relief mapping: marches the view ray down through the height map step by
// step, then lights the relief normal found there with the fixed-function
// lights. Follows parallax_common.glsl.

void main()
{
    vec3 e = normalize(eye);
    float lod = 64.0 + 30.0 * camdot;
    vec2 uv = gl_TexCoord[0].xy;
    float height = texture2D(t_disp, uv).r;
    float numSteps = mix(2.0 * lod, lod, e.x);
    float stepSize = 1.0 / numSteps;
    vec2 delta = vec2(-e.x, e.z) * parallaxHeight / (e.y * numSteps);
    gl_FragColor = reliefLight(plainSearch(uv, delta, stepSize, height), e);
}
