#version 150
// The triangle's crossing with the plane z = layermm as a line strip.
layout(triangles) in;
layout(line_strip, max_vertices = 4) out;
in vec3 vWorld[];
uniform mat4 qt_ViewProjectionMatrix;
uniform float layermm;

void main()
{
    if (vWorld[0].z == vWorld[1].z && vWorld[1].z == vWorld[2].z)
        return;
    int emitted = 0;
    for (int i = 0; i < 3 && emitted < 2; ++i) {
        vec3 a = vWorld[i];
        vec3 b = vWorld[(i + 1) % 3];
        float dz = b.z - a.z;
        if (abs(dz) <= 0.001 && abs(a.z - layermm) <= 0.001) {
            gl_Position = qt_ViewProjectionMatrix * vec4(a, 1.0);
            EmitVertex();
            gl_Position = qt_ViewProjectionMatrix * vec4(b, 1.0);
            EmitVertex();
            emitted += 2;
        } else if (abs(dz) > 0.0) {
            float r = (layermm - a.z) / dz;
            if (r >= 0.0 && r <= 1.0) {
                gl_Position = qt_ViewProjectionMatrix * vec4(mix(a, b, r), 1.0);
                EmitVertex();
                emitted += 1;
            }
        }
    }
    EndPrimitive();
}
