#version 150
in vec3 qt_Vertex;
uniform mat4 qt_ModelMatrix;
out vec3 vWorld;

void main()
{
    vWorld = (qt_ModelMatrix * vec4(qt_Vertex, 1.0)).xyz;
    gl_Position = vec4(vWorld, 1.0);
}
