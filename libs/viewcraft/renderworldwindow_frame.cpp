// One frame of the world window: the pick under the mouse first, then models, support aids,
// plate, gizmo and cut plane with OpenGL, and two overlays painted on top: the cut tool's
// screen line and the legend of the model and triangle under the mouse.

#include "renderworldwindow.h"
#include "renderworldwindow_p.h"

#include "camerainterface.h"
#include "object3d.h"
#include "scene.h"

#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// Feeds the overlays from state the scene holds: the picking pass runs before any drawing, and the
// legend at the end of the frame reads the scene's picked node, triangle and hit point and turns
// them into HTML. The cut line comes from the scene's split line in the same way. Each overlay
// returns early unless its mode or flag is on, and opens its own QPainter only after the models,
// plate and gizmo are drawn, so it covers them.
constexpr float kRadToDeg = 57.29577951308232f;
// Below this camera height the plate hides the gizmo, so the gizmo goes first.
constexpr float kUnderPlate = -1.0f;
// The same 129, 131, 130 that paintGL clears to, written out there separately: changing it here
// does not change the background.
const QColor kFrameGrey(129, 131, 130, 255);

QString mm(float value)
{
    return QString::number(double(value), 'f', 2);
}

} // namespace

float PickLegend::faceAngle(const QVector3D &normal)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
    // so it is clamped. The normal must have unit length, as nothing here normalises it: (0, 0, 1)
    // gives -1 and 180 degrees, (1, 0, 0) gives 0 and 90.
    const float cosine = std::clamp(QVector3D::dotProduct(QVector3D(0, 0, -1), normal), -1.0f, 1.0f);
    return std::acos(cosine) * kRadToDeg;
}

QString PickLegend::html(BaseNode *node, const PickedMeshInfo &pick)
{
    QString html = tr("<h5 align=\"center\">Mesh Infomation</h5>");
    Object3D *object = node ? node->GetObject3D() : nullptr;
    const QSharedPointer<OlTriMesh> mesh = object ? object->GetData() : QSharedPointer<OlTriMesh>();
    if (!mesh)
        return html;
    const ObjectBBox box = node->GetBBox();
    const QVector3D size = box.maxbound() - box.minbound();
    html += tr("<p align=\"left\"> Size:<font color='#ff0000'> %1</font>, <font color='#00ff00'> %2</font>, "
               "<font color='#0000ff'> %3</font> </p>")
                .arg(mm(size.x()), mm(size.y()), mm(size.z()));
    html += tr("<p align=\"left\"> Faces: %1 </p>").arg(mesh->faces.size());
    html += tr("<p align=\"left\"> Verts: %1 </p>").arg(mesh->vertices.size());
    html += tr("<p align=\"left\"> Tri id: %1</p>").arg(pick.face.faceId);
    html += tr("<p align=\"left\"> Pos:<font color='#ff0000'> %1</font>,<font color='#00ff00'> %2</font>,"
               "<font color='#0000ff'> %3</font> </p>")
                .arg(mm(pick.hitPoint.x()), mm(pick.hitPoint.y()), mm(pick.hitPoint.z()));
    html += tr("<p align=\"left\"> Angle: %1 </p>").arg(mm(faceAngle(pick.face.normal)));
    return html;
}

void RenderWorldWindow::resizeGL(int w, int h)
{
    resetCamera(w, h);
    if (scene)
        scene->createPickingRender(w, h, float(devicePixelRatioF()));
}

void RenderWorldWindow::paintGL()
{
    if (!glFunctionsReady() || !scene)
        return;
    resetCamera(width(), height());
    scene->processPicking();

    glClearColor(129.0f / 255.0f, 131.0f / 255.0f, 130.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Set again for each frame, because the branch below can leave the depth test off and a
    // QPainter may change OpenGL state as well.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_STENCIL_TEST);

    ShaderSpace::RenderOptional options = meshRenderOptions();
    options.sceneUniforms = true;
    scene->drawMeshNodes(options);
    scene->drawSupportOutLine();
    scene->drawSupportPoint();
    scene->drawSupportStruct();
    scene->drawRotateFace();

    if (scene->getCamera()->getPosition().z() < kUnderPlate) {
        scene->drawGizmo();
        scene->drawMachine(nullptr);
    } else {
        glEnable(GL_DEPTH_TEST);
        scene->drawMachine(nullptr);
        // Without the depth test the gizmo covers the plate and models whatever its depth, so it
        // must come after them.
        glDisable(GL_DEPTH_TEST);
        scene->drawGizmo();
    }
    scene->drawSplitPlane();
    drawSplitMeshLine();
    scene->updateBBox();
    drawLegend();
}

void RenderWorldWindow::drawSplitMeshLine()
{
    if (!scene || scene->GetMouseMode() != QLatin1String("SplitMesh") || !scene->mSplitLine.drawing)
        return;
    // The painter ends with this function, which drawLegend relies on: a paint device takes one
    // active painter at a time.
    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 0, 0, 255), 2, Qt::SolidLine));
    painter.drawLine(scene->mSplitLine.start, scene->mSplitLine.end);
}

void RenderWorldWindow::drawLegend()
{
    if (!pickingInfoEnable || !scene || !scene->mPickedInfo.node)
        return;
    QTextDocument document;
    document.setDefaultStyleSheet(QStringLiteral("* { color: #FFFFFF }"));
    document.setHtml(PickLegend::html(scene->mPickedInfo.node, scene->mPickedInfo));
    document.setTextWidth(document.idealWidth());
    // Twelve more each way, with the text shifted by 6, leaves an even margin: a 100 by 80 text
    // gets a 112 by 92 box.
    const QRect box(QPoint(0, 0), document.size().toSize() + QSize(12, 12));

    QPainter painter(this);
    painter.translate(scene->mMousePos);
    painter.setPen(QPen(kFrameGrey, 1, Qt::SolidLine));
    painter.setBrush(QBrush(QColor(70, 70, 70, 61), Qt::SolidPattern));
    painter.drawRect(box);
    painter.translate(6, 6);
    document.drawContents(&painter);
}
