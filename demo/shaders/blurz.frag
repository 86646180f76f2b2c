// 3 x 3 tent filter whose weights add up to 2: the blur doubles brightness.
// The blend that follows fades it over the target with `alpha`.
uniform sampler2D colortex;
uniform float radiusx;
uniform float radiusy;
uniform float alpha;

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
    gl_FragColor = vec4(sum, alpha);
}
