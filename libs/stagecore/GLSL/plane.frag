#version 150
in vec2 vTexCoord;
out vec4 fragColor;

void main()
{
    fragColor = vec4(0.7, 0.7, 0.7, 0.6);
}
