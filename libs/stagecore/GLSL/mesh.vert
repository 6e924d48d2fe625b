#version 150
// World position and the eight clip-plane distances: six of the printable volume (positive
// outside) and two of the clip range (negative outside).
in vec3 qt_Vertex;
uniform mat4 qt_ModelMatrix;
uniform mat4 clipbox1;
uniform mat4 clipbox2;
out vec3 vWorld;
out vec4 vClip1;
out vec4 vClip2;

void main()
{
    vec4 world = qt_ModelMatrix * vec4(qt_Vertex, 1.0);
    vWorld = world.xyz;
    vClip1 = world * clipbox1;
    vClip2 = world * clipbox2;
    gl_Position = world;
}
