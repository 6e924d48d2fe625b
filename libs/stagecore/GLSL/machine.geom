#version 330
// Seen from below the plate, everything turns almost transparent.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 vWorld[];
in vec4 vColor[];
in vec2 vTexCoord[];
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;
uniform vec3 qt_CameraPos;
out vec4 fColor;
out vec2 fTexCoord;

void main()
{
    for (int i = 0; i < 3; ++i) {
        fColor = vColor[i];
        if (qt_CameraPos.z < -0.1)
            fColor.a = 0.08;
        fTexCoord = vTexCoord[i];
        gl_Position = qt_ProjectMatrix * qt_ViewMatrix * vec4(vWorld[i], 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
