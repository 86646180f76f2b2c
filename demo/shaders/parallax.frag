// Relief mapping: marches the view ray down through the height map, then
// lights the relief normal found there with the fixed-function lights.
//
// The march finds the same step as a plain step-by-step search (the first
// step whose height is at or above the ray's level) in far fewer rounds:
// t_dispmax holds, for each texel, the largest height a sample can read
// inside each of four nested cells around it. While the ray's next
// positions stay inside a cell and its level stays above the cell's largest
// height, no sample there can stop the search, so those steps are taken
// without a fetch, in one jump. Positions and levels are worked out from the step's
// number rather than summed step by step: the same values to within
// rounding, so the step found and its texture coordinate are those of the
// plain search.
//
// Follows parallax_common.glsl, after what the program's C++ side puts
// first (demo/relief_march.cpp): GL_ARB_shader_texture_lod, and the
// pyramid's layout: RELIEF_OWN_CELLS and RELIEF_AROUND_CELLS, the sides in
// texels of the four cells of each half of t_dispmax; RELIEF_AROUND_FIRST,
// the mip level of the first of the neighbour cells; RELIEF_LEAST_SIZE, the
// smallest map whose pyramid has every level the march reads.

uniform sampler2D t_dispmax;
uniform float dispSize;      // texels along a side of the height map

// Where the samples come from mip level 2 or coarser, cells fine enough to
// skip by are wider than the ray's whole path: the plain search costs less.
const float kBottomMost = 3.0;

// The search that skips by the pyramid, from step 0 down: the step found.
// A magnified block's samples are bounded by the cells' own largest
// heights, levels 0 to 3; a minified one's by their neighbours', levels 2
// to 5, of which those from `bottom` on hold (see main).
float skippingSearch(bool magnified, vec2 uv, vec2 delta, float numSteps, float height, float bottom,
                     vec2 uvDx, vec2 uvDy, vec2 deltaDx, vec2 deltaDy)
{
    float stepSize = 1.0 / numSteps;
    float k = 0.0;
    // Step k is at uv + k delta, the ray's level there 1 - k stepSize. In
    // texels, shifted by half a texel: q0 + k dq, where a bilinear sample's
    // texels change at whole numbers, as the pyramid's cells do.
    vec2 q0 = uv * dispSize - 0.5;
    vec2 dq = delta * dispSize;
    vec2 ahead = step(vec2(0.0), dq);
    // Steps per texel along each axis (huge where the ray does not move
    // along it).
    vec2 stepsPerTexel = 1.0 / max(abs(dq), vec2(1e-20));
    // The side of each channel's cells in texels, and where its half of
    // the maxima picture starts.
    vec4 cellSize = magnified ? RELIEF_OWN_CELLS : RELIEF_AROUND_CELLS;
    float side = magnified ? 0.0 : dispSize;
    // The first neighbour level holds for a minified block only when it
    // blends mip levels below it at most.
    vec4 usable = vec4(bottom <= RELIEF_AROUND_FIRST ? 0.0 : -1e6, 0.0, 0.0, 0.0);
    // Each round skips as far as any of the four cells around the next step
    // proves that nothing can stop the search, then fetches the step after.
    while (height < 1.0 - k * stepSize && k < 10000.0) {
        vec2 q = q0 + (k + 1.0) * dq;
        vec2 texel = floor(q);
        vec4 cellMax = texture2DLod(t_dispmax, vec2(mod(texel.x, dispSize) + side + 0.5, texel.y + 0.5)
                                                   / vec2(2.0 * dispSize, dispSize), 0.0);
        // For each of the four cells: the last step still above its largest
        // height, and the last still inside it, each one short for rounding.
        vec4 aboveUntil = floor((1.0 - cellMax) * numSteps) - 1.0 + usable;
        vec4 cellX = floor(q.x / cellSize), cellY = floor(q.y / cellSize);
        vec4 insideX = floor(abs((cellX + ahead.x) * cellSize - q0.x) * stepsPerTexel.x) - 1.0;
        vec4 insideY = floor(abs((cellY + ahead.y) * cellSize - q0.y) * stepsPerTexel.y) - 1.0;
        vec4 until = min(aboveUntil, min(insideX, insideY));
        k = max(k, max(max(until.x, until.y), max(until.z, until.w)));
        k += 1.0;
        height = magnified ? texture2DLod(t_disp, uv + k * delta, 0.0).r
                           : texture2DGradARB(t_disp, uv + k * delta, uvDx + k * deltaDx, uvDy + k * deltaDy).r;
    }
    return k;
}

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
    // The largest slope over every step the search can take (it is linear
    // in k, so the ends bound it; numSteps is at most 2 x (64 + 30 x 2)),
    // in texels per pixel, with room for the rasteriser's own estimate.
    float farStep = max(249.0, numSteps + 1.0);
    float farRho = 1.01 * dispSize * max(max(length(uvDx), length(uvDy)),
                                         max(length(uvDx + farStep * deltaDx), length(uvDy + farStep * deltaDy)));
    // Magnified, every sample is a bilinear one of the sharpest level, and
    // the cells' own largest heights bound it. Else the samples blend mip
    // levels up to one past the coarsest chosen, n + 1, reading texels up
    // to 3 x 2^n away: the cells' neighbours' largest heights bound them in
    // cells of 4 x 2^n and coarser.
    bool magnified = farRho < 1.0;
    float bottom = magnified ? 0.0 : floor(log2(farRho)) + 2.0;
    // Without the maxima (no size given, or a map too small for their
    // levels), or far minified, every step is fetched.
    bool skipping = dispSize >= RELIEF_LEAST_SIZE && bottom <= kBottomMost;
    vec2 texcoord = uv;
    if (!skipping)
        texcoord = plainSearch(uv, delta, stepSize, height);
    float k = 0.0;
    // Two copies of the search, each with its own fetch: a magnified block
    // reads the sharpest level alone, which costs less than a fetch that
    // works out its level.
    if (skipping && magnified)
        k = skippingSearch(true, uv, delta, numSteps, height, bottom, uvDx, uvDy, deltaDx, deltaDy);
    if (skipping && !magnified)
        k = skippingSearch(false, uv, delta, numSteps, height, bottom, uvDx, uvDy, deltaDx, deltaDy);
    if (skipping)
        texcoord = uv + k * delta;
    gl_FragColor = reliefLight(texcoord, e);
}
