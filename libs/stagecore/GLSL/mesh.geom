#version 150
// Face normal from the world edges (turned for mirrored models), the plate flag, eye space.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 vWorld[];
in vec4 vClip1[];
in vec4 vClip2[];
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;
uniform int qt_Mirror;
out vec3 fEye;
out vec4 fClip1;
out vec4 fClip2;
flat out vec3 fNormal;
flat out float fOnPlate;

void main()
{
    vec3 n = cross(vWorld[1] - vWorld[0], vWorld[2] - vWorld[0]);
    if ((qt_Mirror & 1) != 0)
        n = -n;
    bool onPlate = abs(vWorld[0].z) < 0.001 && abs(vWorld[1].z) < 0.001 && abs(vWorld[2].z) < 0.001;
    for (int i = 0; i < 3; ++i) {
        vec4 eye = qt_ViewMatrix * vec4(vWorld[i], 1.0);
        fEye = eye.xyz;
        fClip1 = vClip1[i];
        fClip2 = vClip2[i];
        fNormal = n;
        fOnPlate = onPlate ? 1.0 : 0.0;
        gl_Position = qt_ProjectMatrix * eye;
        EmitVertex();
    }
    EndPrimitive();
}
