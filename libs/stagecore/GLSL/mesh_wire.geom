#version 150
// As the solid stage, plus each corner's distance in pixels to the opposite edge.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 vWorld[];
in vec4 vClip1[];
in vec4 vClip2[];
in vec4 vPosition[];
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;
uniform int qt_Mirror;
uniform vec2 viewport;
out vec3 fEye;
out vec4 fClip1;
out vec4 fClip2;
flat out vec3 fNormal;
flat out float fOnPlate;
noperspective out vec3 fEdge;

void main()
{
    vec3 n = cross(vWorld[1] - vWorld[0], vWorld[2] - vWorld[0]);
    if ((qt_Mirror & 1) != 0)
        n = -n;
    bool onPlate = abs(vWorld[0].z) < 0.001 && abs(vWorld[1].z) < 0.001 && abs(vWorld[2].z) < 0.001;
    vec2 p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = viewport * vPosition[i].xy / vPosition[i].w;
    vec2 e0 = p[2] - p[1];
    vec2 e1 = p[2] - p[0];
    vec2 e2 = p[1] - p[0];
    float area = abs(e1.x * e2.y - e1.y * e2.x);
    vec3 heights = vec3(area / max(length(e0), 1e-6), area / max(length(e1), 1e-6), area / max(length(e2), 1e-6));
    for (int i = 0; i < 3; ++i) {
        vec4 eye = qt_ViewMatrix * vec4(vWorld[i], 1.0);
        fEye = eye.xyz;
        fClip1 = vClip1[i];
        fClip2 = vClip2[i];
        fNormal = n;
        fOnPlate = onPlate ? 1.0 : 0.0;
        fEdge = vec3(0.0);
        fEdge[i] = heights[i];
        gl_ClipDistance[0] = vClip2[i].z;
        gl_ClipDistance[1] = vClip2[i].w;
        gl_Position = qt_ProjectMatrix * eye;
        EmitVertex();
    }
    EndPrimitive();
}
