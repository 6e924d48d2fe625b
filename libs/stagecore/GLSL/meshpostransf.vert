#version 130
// Transform feedback: every vertex in world millimetres, captured as objectPos.
in vec3 qt_Vertex;
uniform mat4 qt_ModelMatrix;
out vec3 objectPos;

void main()
{
    objectPos = (qt_ModelMatrix * vec4(qt_Vertex, 1.0)).xyz;
    gl_Position = vec4(objectPos, 1.0);
}
