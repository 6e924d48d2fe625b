#version 150
in vec3 qt_Vertex;
uniform mat4 qt_ModelMatrix;
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;
uniform mat4 clipbox2;
out vec4 vClip2;

void main()
{
    vec4 world = qt_ModelMatrix * vec4(qt_Vertex, 1.0);
    vClip2 = world * clipbox2;
    gl_Position = qt_ProjectMatrix * qt_ViewMatrix * world;
}
