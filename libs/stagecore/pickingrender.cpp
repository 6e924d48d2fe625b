/*
 * Draws pickable nodes as numbers into an offscreen buffer and turns a widget position back into
 * node, face and surface point. createTexture must come before drawScene, and picks read whatever
 * the last pass left. GetMousePickingInfo reads a pixel, asks the scene for the node and meets its
 * face with the ray from ScreenPosToWorldRay. ScreenLineToModelLine does the same at the two
 * outermost covered pixels of a line and passes the points to ConStructSplitPlane.
 */
#include "pickingrender.h"

#include "basenode.h"
#include "camerainterface.h"
#include "pickframebuffer_p.h"
#include "rayhit_p.h"
#include "renderoptional.h"
#include "scene.h"

#include <QLoggingCategory>
#include <QOpenGLContext>

#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcPicking, "orl.stagecore.picking", QtInfoMsg)

namespace {

trimesh::vec3 toVec(const QVector3D &p)
{
    return trimesh::vec3(p.x(), p.y(), p.z());
}

PickedMeshInfo emptyPick()
{
    PickedMeshInfo pick;
    pick.face.setFaceId(-1);
    return pick;
}

// The pixels of the segment from a to b after a, a alone when both are equal: count steps of
// (dx, dy) / count, summed in floats and rounded half away from zero.
std::vector<QPoint> rasterise(QPoint a, QPoint b)
{
    // Samples run from left to right whichever way the line was drawn; a vertical line keeps its
    // order.
    if (b.x() < a.x())
        std::swap(a, b);
    if (a == b)
        return {a};
    const float dx = float(b.x() - a.x());
    const float dy = float(b.y() - a.y());
    // The longer axis sets the count, so the samples leave no gaps: (0, 0) to (4, 2) takes 4 steps
    // of (1, 0.5) and gives (1, 1), (2, 1), (3, 2), (4, 2).
    const int count = int(std::max(std::fabs(dx), std::fabs(dy)));
    std::vector<QPoint> points;
    points.reserve(size_t(count));
    float x = float(a.x());
    float y = float(a.y());
    for (int i = 1; i <= count; ++i) {
        x += dx / float(count);
        y += dy / float(count);
        points.emplace_back(int(std::round(x)), int(std::round(y)));
    }
    return points;
}

} // namespace

PickingRender::PickingRender(Scene *scene) : mScene(scene), mLastPick(emptyPick())
{
    mReady = QOpenGLContext::currentContext() && initializeOpenGLFunctions();
    if (!mReady)
        qCWarning(lcPicking) << "no OpenGL 3.0 functions in the current context";
}

// mBuffer is destroyed before the base class that holds the GL functions, so its destructor can
// still call them.
PickingRender::~PickingRender() = default;

void PickingRender::createTexture(int width, int height, float ratio)
{
    if (!mReady)
        return;
    // A buffer from an earlier call deletes its textures here, which needs the context current.
    mBuffer = std::make_unique<PickFrameBuffer>(this);
    mBuffer->create(width, height, ratio);
}

void PickingRender::drawScene()
{
    if (!mReady || !mBuffer || mBuffer->deviceSize().isEmpty())
        return;
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    // Zero marks background: face 7 is stored as 8, so even face 0 differs from an empty pixel.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    mBuffer->bindForDrawing();
    glViewport(0, 0, mBuffer->deviceSize().width(), mBuffer->deviceSize().height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // Blending would mix the numbers of overlapping faces into one that names neither.
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);

    ShaderSpace::RenderOptional opt;
    opt.sceneUniforms = false;
    opt.shaderName = "mesh_picking";
    opt.context = mScene->getShareContext();
    QOpenGLShaderProgram *program = mScene->getShader(opt.shaderName);
    mScene->setRenderOptional(program, nullptr);
    mScene->setClipBox(program);
    mScene->drawPickingMeshNodes(opt);

    mBuffer->restoreBinding();
    // Depth test, lighting, blending and stencil test are off after the pass; later drawing must
    // enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}

void PickingRender::ScreenPosToWorldRay(int x, int y, QVector3D &origin, QVector3D &dir)
{
    CameraInterface *camera = mScene->getCamera();
    const float ratio = mBuffer ? mBuffer->ratio() : 1.0f;
    const QSize device = mBuffer ? mBuffer->deviceSize() : camera->getViewPort();
    const float w = float(device.width()) / ratio;
    const float h = float(device.height()) / ratio;
    // Through the middle of the device pixel a pick reads, where the pass rasterised the face:
    // a ray through the pixel's corner misses faces that cover only the rest of the pixel.
    const float column = std::floor(float(x) * ratio) + 0.5f;
    // The same rounding as PickFrameBuffer::devicePixel, so the ray goes through the pixel that
    // was read. At ratio 1.5, x = 10 falls in column 15, whose middle is 15.5.
    const float rowFromBottom = std::floor(float(int(h) - y - 1) * ratio) + 0.5f;
    const float ndcX = (column / ratio / w - 0.5f) * 2.0f;
    const float ndcY = (rowFromBottom / ratio / h - 0.5f) * 2.0f;
    const QMatrix4x4 projectionInv = camera->getProjMatrix().inverted();
    const QMatrix4x4 &viewInv = camera->getViewMatrixInv();
    auto unproject = [&](float depth) {
        QVector4D eye = projectionInv * QVector4D(ndcX, ndcY, depth, 1.0f);
        eye /= eye.w();
        QVector4D world = viewInv * eye;
        world /= world.w();
        return world.toVector3D();
    };
    const QVector3D nearPoint = unproject(-1.0f);
    const QVector3D farPoint = unproject(0.0f);
    origin = nearPoint;
    dir = (farPoint - nearPoint).normalized();
}

QVector3D PickingRender::facePoint(const QVector3D &origin, const QVector3D &dir, const Triangle3D &face)
{
    double t = 0.0;
    double u = 0.0;
    double v = 0.0;
    // u and v weigh the second and third corner, so the point stays in the face's plane: u = v =
    // 0.25 takes half of the first corner and a quarter of each other one.
    if (RayHit::frontFaceHit(toVec(origin), toVec(dir), toVec(face.v[0]), toVec(face.v[1]), toVec(face.v[2]), t, u, v))
        return face.v[0] * float(1.0 - u - v) + face.v[1] * float(u) + face.v[2] * float(v);
    return (face.v[0] + face.v[1] + face.v[2]) * (1.0f / 3.0f);
}

PickedMeshInfo PickingRender::GetMousePickingInfo(const QPoint &pos)
{
    mLastPick = emptyPick();
    if (!mReady || !mBuffer)
        return mLastPick;
    const QVector3D pixel = mBuffer->readPixel(pos);
    if (pixel.z() == 0.0f)
        return mLastPick;
    BaseNode *node = mScene->FindPickId(int(pixel.x()));
    if (!node)
        return mLastPick;
    Triangle3D face;
    const int faceIndex = int(pixel.z() - 1.0f);
    if (node->GetFace(faceIndex, &face) < 0) {
        qCWarning(lcPicking) << "GetFace return" << faceIndex;
        return emptyPick();
    }
    QVector3D origin;
    QVector3D dir;
    ScreenPosToWorldRay(pos.x(), pos.y(), origin, dir);
    mLastPick.node = node;
    mLastPick.face = face;
    mLastPick.hitPoint = facePoint(origin, dir, face);
    mLastPick.rayDir = dir;
    const QVector3D n(0, 0, 1);
    const float along = QVector3D::dotProduct(dir, n);
    if (std::fabs(along) >= 0.001f) {
        const QVector3D onPlate(mLastPick.hitPoint.x(), mLastPick.hitPoint.y(), 0.0f);
        // onPlate has z = 0, so only the origin's height counts: from z = 100 with along = -0.5, t
        // is 200 and the ray lands on z = 0. A nearly level ray keeps the default point.
        const float t = QVector3D::dotProduct(onPlate - origin, n) / along;
        mLastPick.platformPoint = origin + dir * t;
    }
    return mLastPick;
}

bool PickingRender::ScreenToPlanePoint(QPoint &pos, QVector3D &point, const QVector3D &normal)
{
    QVector3D origin;
    QVector3D dir;
    ScreenPosToWorldRay(pos.x(), pos.y(), origin, dir);
    const float along = QVector3D::dotProduct(normal, dir);
    if (std::fabs(along) < 0.001f)
        return false;
    // point enters as any point of the plane and leaves as the hit, which lies behind the origin
    // when the quotient is negative.
    point = origin + dir * (QVector3D::dotProduct(point - origin, normal) / along);
    return true;
}

bool PickingRender::ScreenLineToModelLine(SplitMeshLine &line)
{
    if (!line.finished || mScene->GetMouseMode() != QLatin1String("SplitMesh"))
        return false;
    line.points.clear();
    if (!mReady || !mBuffer) {
        line.finished = false;
        return false;
    }
    const std::vector<QPoint> samples = rasterise(line.start, line.end);
    struct Sample {
        QPoint pos;
        QVector3D pixel;
    };
    std::vector<Sample> kept;
    // Background at the ends of the line is skipped. Only the first covered pixel from either end
    // is kept, and a single covered pixel is kept twice.
    for (const QPoint &p : samples) {
        const QVector3D pixel = mBuffer->readPixel(p);
        if (pixel.z() != 0.0f) {
            kept.push_back({p, pixel});
            break;
        }
    }
    for (auto it = samples.rbegin(); !kept.empty() && it != samples.rend(); ++it) {
        const QVector3D pixel = mBuffer->readPixel(*it);
        if (pixel.z() != 0.0f) {
            kept.push_back({*it, pixel});
            break;
        }
    }
    for (const Sample &sample : kept) {
        BaseNode *node = mScene->FindPickId(int(sample.pixel.x()));
        if (!node)
            continue;
        Triangle3D face;
        if (node->GetFace(int(sample.pixel.z() - 1.0f), &face) < 0) {
            // The cut plane set earlier stays as it is, and the cleared flag stops the same line
            // from being tried again.
            line.finished = false;
            return false;
        }
        QVector3D origin;
        QVector3D dir;
        ScreenPosToWorldRay(sample.pos.x(), sample.pos.y(), origin, dir);
        line.points.append(facePoint(origin, dir, face));
    }
    ConStructSplitPlane(line);
    line.finished = false;
    return false;
}

bool PickingRender::ConStructSplitPlane(const SplitMeshLine &line)
{
    if (line.points.isEmpty())
        return false;
    QVector3D origin;
    QVector3D d1;
    QVector3D d2;
    ScreenPosToWorldRay(line.start.x(), line.start.y(), origin, d1);
    ScreenPosToWorldRay(line.end.x(), line.end.y(), origin, d2);
    // The order sets the side the normal points to: looking along -z with y up, a line drawn from
    // left to right gives +y, the reverse gives -y. Rays in one direction span no plane and get a
    // level cut.
    QVector3D normal = QVector3D::crossProduct(d2, d1);
    if (normal.isNull())
        normal = QVector3D(0, 0, 1);
    mPlane.valid = true;
    mPlane.normal = normal.normalized();
    mPlane.point = (line.points.first() + line.points.last()) / 2.0f;
    mScene->ChangeSplitPlane(mPlane);
    return true;
}

SplitMeshPlane PickingRender::GetSplitPlane() const
{
    return mPlane;
}
