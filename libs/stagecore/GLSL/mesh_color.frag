#version 150
struct Material {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};
uniform Material material;
uniform vec3 qt_lightPos;
uniform mat4 qt_ViewMatrix;
in vec3 fEye;
in vec4 fColor;
in vec4 fClip2;
out vec4 fragColor;

vec3 light(vec3 lightEye, vec3 n)
{
    vec3 l = normalize(lightEye - fEye);
    vec3 v = normalize(-fEye);
    vec3 r = reflect(-l, n);
    return material.ambient + material.diffuse * max(dot(n, l), 0.0)
        + material.specular * pow(max(dot(r, v), 0.0), material.shininess * 128.0);
}

void main()
{
    if (fClip2.z < 0.0 || fClip2.w < 0.0)
        discard;
    vec3 n = normalize(cross(dFdx(fEye), dFdy(fEye)));
    vec3 lit = 0.5 * light((qt_ViewMatrix * vec4(qt_lightPos, 1.0)).xyz, n) + 0.5 * light(vec3(-1.0), n);
    fragColor = vec4(lit * fColor.rgb, fColor.a);
}
