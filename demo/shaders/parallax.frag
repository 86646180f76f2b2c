// Relief mapping: marches the view ray down through the height map, then
// lights the relief normal found there with the fixed-function lights.
//
// The march finds the same step as a plain step-by-step search (the first
// step whose height is at or above the ray's level) with far fewer height
// fetches: t_dispmax holds, level by level, the largest height of each cell
// of the height map widened by a texel (enough for any bilinear sample of
// the sharpest level taken inside the cell). While the ray's next
// position stays inside a cell and its level stays above the cell's largest
// height, no sample there can stop the search, so those steps are taken
// without a fetch, in one jump. Positions and levels are worked out from the
// step's number rather than summed step by step: the same values to within
// rounding, so the step found and its texture coordinate are those of the
// plain search.
#extension GL_ARB_shader_texture_lod : require
#ifndef NUM_LIGHTS
#define NUM_LIGHTS 2
#endif

uniform sampler2D t_color;
uniform sampler2D t_disp;
uniform sampler2D t_normal;
uniform sampler2D t_dispmax;
uniform float dispSize;      // texels along a side of the height map
uniform float parallaxHeight;

varying vec3 normal;
varying vec3 lightDir[NUM_LIGHTS];
varying vec3 eye;
varying float camdot;

const float kTopLevel = 5.0;

void main()
{
    vec3 e = normalize(eye);
    float lod = 64.0 + 30.0 * camdot;
    vec2 uv = gl_TexCoord[0].xy;
    float height = texture2D(t_disp, uv).r;
    float numSteps = mix(2.0 * lod, lod, e.x);
    float stepSize = 1.0 / numSteps;
    vec2 delta = vec2(-e.x, e.z) * parallaxHeight / (e.y * numSteps);
    // A plain search fetches step k while its neighbours fetch their own
    // step k: the mip level follows the slope of uv + k delta across the
    // pixel block. Steps fetched here get that same slope.
    vec2 uvDx = dFdx(uv), uvDy = dFdy(uv);
    vec2 deltaDx = dFdx(delta), deltaDy = dFdy(delta);
    // Skipping is sound only where the samples come from the sharpest level
    // (the cells' margin covers that one): the texture is magnified, with
    // room for the rasteriser's estimate of the slope. Elsewhere every step
    // is fetched, as in the plain search.
    // The slopes are those of the pixel block, and so is the choice: a block
    // either skips or takes the plain search, never a mix, so that the
    // plain search's own slopes stay those of its neighbours.
    // numSteps is at most 2 x (64 + 30 x 2) on faces turned to the eye.
    float farStep = max(249.0, numSteps + 1.0);
    float farRho = max(max(length(uvDx), length(uvDy)),
                       max(length(uvDx + farStep * deltaDx), length(uvDy + farStep * deltaDy))) * dispSize;
    // Without a pyramid (no size given) every step is fetched.
    bool skipping = farRho < 1.0 && dispSize > 0.0;
    vec2 texcoord = uv;
    if (!skipping) {
        // The plain search itself.
        float bheight = 1.0;
        int counter = 0;
        while (height < bheight && counter < 10000) {
            bheight -= stepSize;
            texcoord += delta;
            height = texture2D(t_disp, texcoord).r;
            counter += 1;
        }
    }
    float level = kTopLevel;
    // Step k is at uv + k delta, the ray's level there 1 - k stepSize.
    float k = 0.0;
    // Steps per unit of texture coordinate along each axis (huge where the
    // ray does not move along it).
    vec2 stepsPerUnit = 1.0 / max(abs(delta), vec2(1e-20));
    // After the sharpest level could not skip, plain steps up to the edge of
    // that cell: its largest height stays what it was.
    float plainUntil = 0.0;
    while (skipping && height < 1.0 - k * stepSize && k < 10000.0) {
        if (k >= plainUntil) {
            // The cell of this level that holds the next step.
            float cellsPerSide = dispSize / exp2(level);
            vec2 cell = floor((uv + (k + 1.0) * delta) * cellsPerSide);
            float cellMax = texture2DLod(t_dispmax, (cell + 0.5) / cellsPerSide, level).r;
            // The last step still above the cell's largest height, and the
            // last still inside the cell, each one short for rounding.
            float aboveUntil = floor((1.0 - cellMax) * numSteps) - 1.0;
            vec2 exitEdge = (cell + step(vec2(0.0), delta)) / cellsPerSide;
            vec2 insideUntil = floor(abs(exitEdge - uv) * stepsPerUnit) - 1.0;
            float until = min(aboveUntil, min(insideUntil.x, insideUntil.y));
            if (until >= k + 1.0) {
                // No sample up to there reaches the ray: the search goes on.
                k = until;
                height = cellMax;
                level = min(level + 1.0, kTopLevel);
                continue;
            }
            if (level > 0.0) {
                level -= 1.0;
                continue;
            }
            plainUntil = max(insideUntil.x, insideUntil.y) >= k + 1.0 ? min(insideUntil.x, insideUntil.y) : k;
        }
        k += 1.0;
        height = texture2DGradARB(t_disp, uv + k * delta, uvDx + k * deltaDx, uvDy + k * deltaDy).r;
    }
    if (skipping)
        texcoord = uv + k * delta;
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
