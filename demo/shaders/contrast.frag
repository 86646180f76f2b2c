// Contrast about `apex`, half of it through the green channel alone (hue
// kept), half per channel.
uniform sampler2D colortex;
uniform float k;
uniform float apex;

void main()
{
    vec3 t = texture2D(colortex, gl_TexCoord[0].xy).rgb;
    float g = (t.g - apex) * k + apex;
    vec3 c1 = vec3(t.r - t.g + g, g, t.b - t.g + g);
    vec3 c2 = (t - apex) * k + apex;
    gl_FragColor = vec4(mix(c1, c2, 0.5), 1.0);
}
