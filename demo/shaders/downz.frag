// The blur's nine taps scaled back to a gain of 1 and tinted; one source
// texel per step, so drawn into a half-size target it gives a smooth copy.
uniform sampler2D colortex;
uniform float radiusx;
uniform float radiusy;
uniform vec3 coleur;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 sum = texture2D(colortex, uv + vec2(-radiusx, -radiusy)).rgb * 0.125;
    sum += texture2D(colortex, uv + vec2( radiusx, -radiusy)).rgb * 0.125;
    sum += texture2D(colortex, uv + vec2(-radiusx,  radiusy)).rgb * 0.125;
    sum += texture2D(colortex, uv + vec2( radiusx,  radiusy)).rgb * 0.125;
    sum += texture2D(colortex, uv + vec2(0.0, -radiusy)).rgb * 0.25;
    sum += texture2D(colortex, uv + vec2(-radiusx, 0.0)).rgb * 0.25;
    sum += texture2D(colortex, uv + vec2( radiusx, 0.0)).rgb * 0.25;
    sum += texture2D(colortex, uv + vec2(0.0,  radiusy)).rgb * 0.25;
    sum += texture2D(colortex, uv).rgb * 0.5;
    gl_FragColor = vec4(sum * 0.5 * coleur, 1.0);
}
