#pragma once
// Per-draw options handed from a view or renderer through the scene to every node.

#include <string>

class QOpenGLContext;

namespace ShaderSpace {

struct RenderOptional {
    // Each instance sets the scene's common uniforms and clip box on its own program.
    bool sceneUniforms = false;
    bool depthTest = true;
    unsigned primitive = 4; // GL_TRIANGLES
    std::string shaderName = "mesh_solid";
    // Whose functions the nodes draw with.
    QOpenGLContext *context = nullptr;
};

} // namespace ShaderSpace
