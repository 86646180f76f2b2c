// Relief mapping: marches the view ray down through the height map, then
// lights the relief normal found there with the fixed-function lights.
//
// The march finds the same step as a plain step-by-step search (the first
// step whose height is at or above the ray's level) with far fewer height
// fetches: t_dispmax holds, level by level, the largest height of each cell
// of the height map widened by a few texels (enough for any bilinear sample
// of the two sharpest mip levels taken inside the cell). While the ray's next
// position stays inside a cell and its level stays above the cell's largest
// height, no sample there can stop the search, so those steps are taken
// without a fetch. The ray's position and level are still advanced by the
// same additions, one step at a time, so the step found and its texture
// coordinate are those of the plain search.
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
    vec2 texcoord = gl_TexCoord[0].xy;
    float height = texture2D(t_disp, texcoord).r;
    float numSteps = mix(2.0 * lod, lod, e.x);
    float stepSize = 1.0 / numSteps;
    vec2 delta = vec2(-e.x, e.z) * parallaxHeight / (e.y * numSteps);
    float bheight = 1.0;
    int counter = 0;
    // A plain search fetches step k while its neighbours fetch their own
    // step k: the mip level follows the slope of uv + k delta across the
    // pixel block. Steps fetched here after skipping get that same slope.
    vec2 uvDx = dFdx(texcoord), uvDy = dFdy(texcoord);
    vec2 deltaDx = dFdx(delta), deltaDy = dFdy(delta);
    // Skipping is sound only where the samples come from the two sharpest
    // levels (the cells' margin covers those): elsewhere every step is
    // fetched, as in the plain search.
    float k = numSteps + 1.0;
    vec2 farDx = (uvDx + k * deltaDx) * dispSize, farDy = (uvDy + k * deltaDy) * dispSize;
    float farRho = max(max(length(uvDx * dispSize), length(uvDy * dispSize)), max(length(farDx), length(farDy)));
    float level = farRho < 2.5 ? kTopLevel : -1.0;
    while (height < bheight && counter < 10000) {
        if (level < 0.0) {
            bheight -= stepSize;
            texcoord += delta;
            height = texture2D(t_disp, texcoord).r;
            counter += 1;
            continue;
        }
        // The cell of the current level that holds the next position.
        float cellsPerSide = dispSize / exp2(level);
        vec2 cell = floor((texcoord + delta) * cellsPerSide);
        float cellMax = texture2DLod(t_dispmax, (cell + 0.5) / cellsPerSide, level).r;
        int skipped = 0;
        while (counter < 10000) {
            vec2 next = texcoord + delta;
            float nextLevel = bheight - stepSize;
            if (nextLevel <= cellMax || any(notEqual(floor(next * cellsPerSide), cell)))
                break;
            texcoord = next;
            bheight = nextLevel;
            counter += 1;
            skipped += 1;
        }
        if (skipped > 0) {
            // Every skipped sample lies below the ray: the search goes on.
            height = cellMax;
            level = min(level + 1.0, kTopLevel);
        } else if (level > 0.0) {
            level -= 1.0;
        } else {
            bheight -= stepSize;
            texcoord += delta;
            counter += 1;
            float step = float(counter);
            height = texture2DGradARB(t_disp, texcoord, uvDx + step * deltaDx, uvDy + step * deltaDy).r;
        }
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
