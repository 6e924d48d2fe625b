#version 150
in vec3 qt_Vertex;
in vec3 qt_Color;
uniform mat4 qt_ModelMatrix;
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;
out vec3 vColor;

void main()
{
    vColor = qt_Color;
    gl_Position = qt_ProjectMatrix * qt_ViewMatrix * qt_ModelMatrix * vec4(qt_Vertex, 1.0);
}
