#version 150
// Two white lights on the material; the object colour gives way to the overhang, plate,
// back-face and outside-the-volume colours in that order.
struct Material {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};
uniform Material material;
uniform vec4 qt_objectColor;
uniform vec3 qt_lightPos;
uniform vec2 qt_angleRange;
uniform int qt_renderMode;
uniform mat4 qt_ViewMatrix;
in vec3 fEye;
in vec4 fClip1;
in vec4 fClip2;
flat in vec3 fNormal;
flat in float fOnPlate;
out vec4 fragColor;

vec3 light(vec3 lightEye, vec3 n)
{
    vec3 l = normalize(lightEye - fEye);
    vec3 v = normalize(-fEye);
    vec3 r = reflect(-l, n);
    vec3 ambient = material.ambient;
    vec3 diffuse = material.diffuse * max(dot(n, l), 0.0);
    vec3 specular = material.specular * pow(max(dot(r, v), 0.0), material.shininess * 128.0);
    return ambient + diffuse + specular;
}

void main()
{
    if (fClip2.z < 0.0 || fClip2.w < 0.0)
        discard;
    vec3 n = normalize(cross(dFdx(fEye), dFdy(fEye)));
    vec3 color = qt_objectColor.rgb;
    if (qt_renderMode == 1) {
        float d = dot(vec3(0.0, 0.0, -1.0), normalize(fNormal));
        if (d >= cos(radians(qt_angleRange.y)) && d <= cos(radians(qt_angleRange.x)))
            color = vec3(0.89, 0.46, 0.55);
    }
    if (fOnPlate > 0.5)
        color = vec3(25.0, 100.0, 100.0) / 256.0;
    if (!gl_FrontFacing)
        color = vec3(135.0) / 256.0;
    if (any(greaterThan(fClip1, vec4(0.0))) || fClip2.x > 0.0 || fClip2.y > 0.0)
        color = vec3(83.0) / 256.0;
    vec3 first = light((qt_ViewMatrix * vec4(qt_lightPos, 1.0)).xyz, n);
    vec3 second = light(vec3(-1.0, -1.0, -1.0), n);
    fragColor = vec4((0.5 * first + 0.5 * second) * color, qt_objectColor.a);
}
