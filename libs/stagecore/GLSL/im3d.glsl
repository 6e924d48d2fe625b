// The gizmo kit's vertex lists: points, lines widened into quads across the screen, and
// triangles. One source for all three programs; the header in front of it names the stage
// (VERTEX_SHADER, GEOMETRY_SHADER, FRAGMENT_SHADER) and the primitive (POINTS, LINES,
// TRIANGLES). A vertex carries its position and its size in pixels (point diameter, line
// width), and its colour as bytes that arrive as alpha, blue, green, red.

#define kAntialiasing 2.0

#if defined(VERTEX_SHADER)
in vec4 aPositionSize;
in vec4 aColor;
uniform mat4 uViewProjMatrix;
out vec4 vColor;
out float vSize;

void main()
{
    vColor = aColor.abgr;
    vSize = max(aPositionSize.w, kAntialiasing);
#if !defined(TRIANGLES)
    // Anything thinner than the antialiasing width fades instead of getting thinner.
    vColor.a *= smoothstep(0.0, 1.0, aPositionSize.w / kAntialiasing);
#endif
    gl_Position = uViewProjMatrix * vec4(aPositionSize.xyz, 1.0);
#if defined(POINTS)
    gl_PointSize = vSize;
#endif
}
#endif

#if defined(GEOMETRY_SHADER)
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;
uniform vec2 uViewport;
in vec4 vColor[];
in float vSize[];
out vec4 gColor;
out float gSize;
out float gEdge;

void main()
{
    vec4 a = gl_in[0].gl_Position;
    vec4 b = gl_in[1].gl_Position;
    // Across the line in pixels, so the width is the same whatever the aspect ratio.
    vec2 along = normalize((b.xy / b.w - a.xy / a.w) * uViewport);
    vec2 across = vec2(-along.y, along.x);
    vec2 halfA = across * vSize[0] / uViewport * a.w;
    vec2 halfB = across * vSize[1] / uViewport * b.w;

    gColor = vColor[0];
    gSize = vSize[0];
    gEdge = -1.0;
    gl_Position = vec4(a.xy - halfA, a.zw);
    EmitVertex();
    gEdge = 1.0;
    gl_Position = vec4(a.xy + halfA, a.zw);
    EmitVertex();
    gColor = vColor[1];
    gSize = vSize[1];
    gEdge = -1.0;
    gl_Position = vec4(b.xy - halfB, b.zw);
    EmitVertex();
    gEdge = 1.0;
    gl_Position = vec4(b.xy + halfB, b.zw);
    EmitVertex();
    EndPrimitive();
}
#endif

#if defined(FRAGMENT_SHADER)
#if defined(LINES)
in vec4 gColor;
in float gSize;
in float gEdge;
#else
in vec4 vColor;
in float vSize;
#endif
out vec4 fResult;

void main()
{
#if defined(LINES)
    fResult = gColor;
    // Fades over the last pixels of either side, but keeps at least half its opacity.
    float fromSide = (1.0 - abs(gEdge)) * gSize * 0.5;
    fResult.a *= max(0.5, smoothstep(0.0, kAntialiasing, fromSide));
#elif defined(POINTS)
    fResult = vColor;
    float fromCentre = length(gl_PointCoord - vec2(0.5));
    fResult.a *= 1.0 - smoothstep(0.5 - kAntialiasing / vSize, 0.5, fromCentre);
#else
    fResult = vColor;
#endif
}
#endif
