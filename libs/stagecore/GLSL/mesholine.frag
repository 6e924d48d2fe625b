#version 150
out vec4 fragColor;

void main()
{
    fragColor = vec4(0.092, 0.0742, 0.0703, 1.0);
}
