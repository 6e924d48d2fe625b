#version 150
// Object, draw call and primitive (from 1) of the fragment, as floats.
uniform int qt_ObjectIndex;
uniform int qt_DrawIndex;
in vec4 vClip2;
out vec3 fragIndex;

void main()
{
    if (vClip2.z < 0.0 || vClip2.w < 0.0)
        discard;
    fragIndex = vec3(float(qt_ObjectIndex), float(qt_DrawIndex), float(gl_PrimitiveID + 1));
}
