#version 150
in vec3 qt_Vertex;
in vec2 qt_MultiTexCoord0;
uniform mat4 qt_ViewProjectionMatrix;
uniform mat4 qt_ModelMatrix;
out vec2 vTexCoord;

void main()
{
    vTexCoord = qt_MultiTexCoord0;
    gl_Position = qt_ViewProjectionMatrix * qt_ModelMatrix * vec4(qt_Vertex, 1.0);
}
