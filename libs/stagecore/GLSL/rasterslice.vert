#version 330
// The layer camera maps world z to clip z = -z / zSize; shifting by the layer's own clip z
// keeps exactly the geometry from the layer height up to two build heights above it.
layout(location = 0) in vec3 qt_Vertex;
uniform mat4 qt_ModelMatrix;
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;
uniform float layermm;

void main()
{
    gl_Position = qt_ProjectMatrix * qt_ViewMatrix * qt_ModelMatrix * vec4(qt_Vertex, 1.0);
    vec4 layer = qt_ProjectMatrix * vec4(0.0, 0.0, layermm, 1.0);
    gl_Position.z += 1.0 - layer.z;
}
