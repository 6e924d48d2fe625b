#version 150
// Also used without a geometry stage (point display), so it writes the clip position too.
in vec3 qt_Vertex;
uniform mat4 qt_ModelMatrix;
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;
uniform mat4 clipbox1;
uniform mat4 clipbox2;
out vec3 vWorld;
out vec4 vClip1;
out vec4 vClip2;
out vec4 vPosition;

void main()
{
    vec4 world = qt_ModelMatrix * vec4(qt_Vertex, 1.0);
    vWorld = world.xyz;
    vClip1 = world * clipbox1;
    vClip2 = world * clipbox2;
    vPosition = qt_ProjectMatrix * qt_ViewMatrix * world;
    gl_Position = vPosition;
}
