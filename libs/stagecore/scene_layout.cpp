// The three plate arrangements of the scene: rows along X, columns along Y and the packing
// around the plate centre. They see only the selected models, move them in X and Y only, and
// keep no state between calls.

#include "scene.h"

#include "instnode.h"
#include "maininstfilter.h"
#include "polygonbounds.h"

#include <algorithm>
#include <cmath>

namespace {

// The edge of the plate the side layouts keep free, mm.
constexpr float kSideMargin = 5.0f;

struct Footprint {
    InstNode *node;
    float width;
    float depth;
};

// Places the model's position (not its box centre) on (cx, cy).
void moveTo(InstNode *node, float cx, float cy)
{
    const QVector3D position = node->GetWPos();
    node->MoveWPos(QVector3D(cx - position.x(), cy - position.y(), 0));
}

// The selected models with their footprints, the largest key last; taken from the back, the
// largest goes first. A model without a valid box has no footprint and stays where it is.
std::vector<Footprint> selectedFootprints(InstNode *root, float (*key)(const Footprint &))
{
    std::vector<Footprint> models;
    if (!root)
        return models;
    for (BaseNode *child : root->GetChildren()) {
        auto *inst = qobject_cast<InstNode *>(child);
        if (!inst || !inst->IsSelected(QStringLiteral("InstNode")))
            continue;
        const ObjectBBox box = MainInstFilter::GetBBox(inst, inst->GetBBox());
        if (!box.valid)
            continue;
        models.push_back({inst, box.max[0] - box.min[0], box.max[1] - box.min[1]});
    }
    std::sort(models.begin(), models.end(),
              [key](const Footprint &a, const Footprint &b) { return key(a) < key(b); });
    return models;
}

// The candidates of a fresh side outline: its two ends, in order.
PointIndexArray endsOf(const QPolygonF &line)
{
    return {{line[0], 0}, {line[1], 1}};
}

} // namespace

void Scene::XSideLayout(float spacing)
{
    const std::vector<Footprint> models =
        selectedFootprints(mRoot, [](const Footprint &f) { return f.width; });
    const float hx = mMachine.xSize() * 0.5f;
    const float hy = mMachine.ySize() * 0.5f;
    const float left = kSideMargin - hx;
    const float right = hx - kSideMargin;
    const float front = kSideMargin - hy;
    const float rowWidth = right - left;

    QPolygonF start(QVector<QPointF>{QPointF(left, front), QPointF(right, front)});
    PolygonBounds bounds(start);
    PointIndexArray candidates = endsOf(start);
    float x = left;
    float y = front;
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        const float w = it->width;
        const float d = it->depth;
        bool placed = true;
        if (w > rowWidth) {
            x = left;
            y = float(candidates.last().point.y());
        } else {
            placed = false;
            for (const PointIndex &p : candidates) {
                if (bounds.xsideCanLayout(p, QPointF(p.point.x() + w, p.point.y() + d))) {
                    x = float(p.point.x());
                    y = float(p.point.y());
                    placed = true;
                    break;
                }
            }
        }
        // Off the front line a model keeps the spacing from the row in front of it.
        if (placed && std::abs(front - y) >= 0.001f)
            y += spacing;
        moveTo(it->node, x + w / 2, y + d / 2);
        bounds.addXSideBBx(QPointF(x, y), QPointF(x + w + spacing, y + d));
        candidates = bounds.sortedPoints(0);
        x += w + spacing;
    }
    emit update();
}

void Scene::YSideLayout(float spacing)
{
    const std::vector<Footprint> models =
        selectedFootprints(mRoot, [](const Footprint &f) { return f.depth; });
    const float hx = mMachine.xSize() * 0.5f;
    const float hy = mMachine.ySize() * 0.5f;
    const float left = kSideMargin - hx;
    const float front = kSideMargin - hy;
    const float back = hy - kSideMargin;
    const float columnDepth = back - front;

    QPolygonF start(QVector<QPointF>{QPointF(left, front), QPointF(left, back)});
    PolygonBounds bounds(start);
    PointIndexArray candidates = endsOf(start);
    float x = left;
    float y = front;
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        const float w = it->width;
        const float d = it->depth;
        bool placed = true;
        if (d > columnDepth) {
            y = front;
            x = float(candidates.last().point.x());
        } else {
            placed = false;
            for (const PointIndex &p : candidates) {
                if (bounds.ysideCanLayout(p, QPointF(p.point.x() + w, p.point.y() + d))) {
                    x = float(p.point.x());
                    y = float(p.point.y());
                    placed = true;
                    break;
                }
            }
        }
        if (placed && std::abs(left - x) >= 0.001f)
            x += spacing;
        moveTo(it->node, x + w / 2, y + d / 2);
        bounds.addYSideBBx(QPointF(x, y), QPointF(x + w, y + d + spacing));
        candidates = bounds.sortedPoints(1);
        y += d + spacing;
    }
    emit update();
}

void Scene::CenterSideLayout(float spacing)
{
    const std::vector<Footprint> models =
        selectedFootprints(mRoot, [](const Footprint &f) { return f.width * f.depth; });
    QPolygonF start;
    PolygonBounds bounds(start);
    PointIndexArray candidates;
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        const float w = it->width;
        const float d = it->depth;
        // Without an anchor (always for the first model) the model goes on the plate centre.
        QPointF min(-w / 2, -d / 2);
        QPointF max(w / 2, d / 2);
        for (const PointIndex &p : candidates) {
            if (bounds.centerCanLayout(p, QPointF(p.point.x() + w, p.point.y() + d), spacing)) {
                bounds.getCenterLayoutVector(min, max);
                break;
            }
        }
        const QPointF centre = (min + max) / 2;
        moveTo(it->node, float(centre.x()), float(centre.y()));
        bounds.addCenterBBx(min, max, spacing);
        candidates = bounds.sortedPoints(2);
    }
    emit update();
}
