#pragma once
// The pieces of the world window that are plain functions of their inputs: the records the
// support engine is given, and the pick legend's text.

#include "viewcraft_global.h"

#include "autosupportparameter.h"
#include "pickedmeshinfo.h"
#include "raftbuilder.h"
#include "supportparas.h"
#include "supportshapepara.h"

#include <QCoreApplication>
#include <QString>
#include <QVector3D>

class BaseNode;

namespace WorldWindow {

// The shape record field by field, texts as UTF-8; the bottom angle is always 90.
VIEWCRAFT_EXPORT MV_AutoSupport::SupportShape engineShape(const SupportShapePara &shape);
// Without the hollow flag, which chooses the triangles instead.
VIEWCRAFT_EXPORT MV_AutoSupport::AutoSupportPara engineSettings(const AutoSupportParameter &para);
// The position of the name in "None", "Hull", "Cell", "Outline"; None for any other name.
VIEWCRAFT_EXPORT MV_AutoSupport::RaftBuilder::RaftType raftType(const QString &name);
// The model with its texts, and its cavity when hollow models are supported inside.
VIEWCRAFT_EXPORT unsigned supportMeshFlags(const AutoSupportParameter &para);

} // namespace WorldWindow

class VIEWCRAFT_EXPORT PickLegend {
    Q_DECLARE_TR_FUNCTIONS(RenderWorldWindow)

public:
    // Degrees between the face's normal and straight down: 0 facing down, 180 facing up.
    static float faceAngle(const QVector3D &normal);
    // The heading, then size, counts, triangle, hit point and angle when node has a mesh.
    static QString html(BaseNode *node, const PickedMeshInfo &pick);
};
