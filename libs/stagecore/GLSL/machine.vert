#version 330
layout(location = 0) in vec3 qt_Vertex;
layout(location = 1) in vec4 qt_Color;
layout(location = 2) in vec2 qt_MultiTexCoord0;
uniform mat4 qt_ModelMatrix;
out vec3 vWorld;
out vec4 vColor;
out vec2 vTexCoord;

void main()
{
    vWorld = (qt_ModelMatrix * vec4(qt_Vertex, 1.0)).xyz;
    vColor = qt_Color;
    vTexCoord = qt_MultiTexCoord0;
    gl_Position = vec4(vWorld, 1.0);
}
