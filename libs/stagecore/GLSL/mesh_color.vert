#version 150
in vec3 qt_Vertex;
in vec4 qt_Color;
uniform mat4 qt_ModelMatrix;
uniform mat4 clipbox2;
out vec3 vWorld;
out vec4 vColor;
out vec4 vClip2;

void main()
{
    vec4 world = qt_ModelMatrix * vec4(qt_Vertex, 1.0);
    vWorld = world.xyz;
    vColor = qt_Color;
    vClip2 = world * clipbox2;
    gl_Position = world;
}
