#version 330
uniform sampler2D qt_Texture0;
in vec4 fColor;
in vec2 fTexCoord;
out vec4 fragColor;

void main()
{
    fragColor = fColor.a < 0.5 ? fColor : texture(qt_Texture0, fTexCoord);
}
