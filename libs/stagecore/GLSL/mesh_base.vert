#version 150
in vec3 qt_Vertex;
uniform mat4 qt_ModelMatrix;
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;

void main()
{
    gl_Position = qt_ProjectMatrix * qt_ViewMatrix * qt_ModelMatrix * vec4(qt_Vertex, 1.0);
}
