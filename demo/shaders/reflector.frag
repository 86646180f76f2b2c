// Embosses a picture: the brightness is read as a height, its gradient as a
// normal lit by a light circling in the picture's plane. (The picture is
// colortex, as in the other passes: GLSL ES 3.00 names its fetch texture(),
// which a sampler of that name would hide.)
uniform sampler2D colortex;
uniform vec2 lightDir;
uniform float radius;
uniform float xresm;
uniform float yresm;
uniform float specangle;
uniform float lightbri;
uniform float mixorig;

float height(vec2 p)
{
    vec4 c = texture2D(colortex, p);
    return c.r + c.g + c.b;
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float xp = 1.0 / xresm * radius;
    float yp = 1.0 / yresm * radius;
    float x0 = height(uv - vec2(xp, 0.0)) / 3.0;
    float x2 = height(uv + vec2(xp, 0.0)) / 3.0;
    float y0 = height(uv - vec2(0.0, yp)) / 3.0;
    float y2 = height(uv + vec2(0.0, yp)) / 3.0;
    // Where the picture is flat there is no slope to light: a zero normal
    // gives no diffuse and no highlight, so the output is mixorig x the
    // picture. (normalize of a zero vector is undefined and some drivers
    // return zeros for the whole colour there: black holes in flat white.)
    vec2 slope = vec2(x0 - x2, y0 - y2);
    vec2 nrm = dot(slope, slope) > 0.0 ? normalize(slope) : vec2(0.0);
    vec4 orig = texture2D(colortex, uv);
    float diff = dot(nrm, lightDir) * lightbri;
    vec2 r = reflect(-lightDir, nrm);
    float spec = pow(max(dot(r, lightDir), 0.0), specangle);
    vec4 color = orig * diff + spec * orig;
    gl_FragColor = mix(color, orig, mixorig);
}
