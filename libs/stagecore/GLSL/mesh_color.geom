#version 150
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 vWorld[];
in vec4 vColor[];
in vec4 vClip2[];
uniform mat4 qt_ViewMatrix;
uniform mat4 qt_ProjectMatrix;
out vec3 fEye;
out vec4 fColor;
out vec4 fClip2;

void main()
{
    for (int i = 0; i < 3; ++i) {
        vec4 eye = qt_ViewMatrix * vec4(vWorld[i], 1.0);
        fEye = eye.xyz;
        fColor = vColor[i];
        fClip2 = vClip2[i];
        gl_Position = qt_ProjectMatrix * eye;
        EmitVertex();
    }
    EndPrimitive();
}
