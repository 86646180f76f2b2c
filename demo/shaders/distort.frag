// Shifts the picture by noise: one value per row (vaaka) plus a coarse
// two-dimensional field (blokki). randpos moves the noise window each frame.
uniform sampler2D colortex;
uniform sampler2D noisetex;
uniform float vaaka;
uniform float blokki;
uniform vec2 randpos;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float a = texture2D(noisetex, randpos + vec2(0.5, uv.y)).r - 0.5;
    vec2 b = texture2D(noisetex, randpos + vec2(uv.x / 32.0, uv.y / 18.0)).rg - 0.5;
    vec2 offset = vec2(a * vaaka, 0.0) + b * blokki;
    gl_FragColor = vec4(texture2D(colortex, uv + offset).rgb, 1.0);
}
