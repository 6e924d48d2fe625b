#pragma once
// The printer's build plate: the scene hangs three textured machine nodes under a carrier
// without mesh (the printable plate with its grid, the unprintable margin ring and a front
// panel with the model's picture), rebuilt when the machine changes. Plate nodes cannot be
// picked. Millimetres; the plate lies in z = 0, centred on the origin.

#include "lcdmachine.h"
#include "meshnode.h"

#include <QSharedPointer>

class QOpenGLTexture;

class MachineNode : public MeshNode {
    Q_OBJECT

public:
    MachineNode(const LcdMachine &machine, Object3D *mesh);
    explicit MachineNode(Object3D *mesh);
    // Shares the source's texture.
    MachineNode(const MachineNode &other);
    // Frees the texture with the last node that holds it; the scene's context is current.
    ~MachineNode() override;

    static QSharedPointer<OlTriMesh> PlatInnerMeshData(const LcdMachine &machine);
    static QSharedPointer<OlTriMesh> PlatOuterMeshData(const LcdMachine &machine);
    static QSharedPointer<OlTriMesh> PlatFrontMeshData(const LcdMachine &machine);
    // The front panel 2 mm beyond the plate's front edge, or beyond its +x edge when the
    // plate is taller than wide.
    static QMatrix4x4 PlatFrontTransform(const LcdMachine &machine);

    // Repeating for the grid, clamped for a front picture.
    void CreateTexture(const QString &imagePath);
    QOpenGLTexture *GetTexture() const;
    const LcdMachine &GetMachine() const;
    void SetMachine(const LcdMachine &machine);

    void Render(Scene *scene, const ShaderSpace::RenderOptional &opt) override;
    BaseNode *clone() const override;

private:
    void setRenderOptional(QOpenGLShaderProgram *program, const ShaderSpace::RenderOptional &opt);

    LcdMachine mMachine;
    QSharedPointer<QOpenGLTexture> mTexture;
};
