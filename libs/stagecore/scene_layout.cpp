// The three plate arrangements of the scene: rows along X, columns along Y and the packing
// around the plate centre. They see only the selected models, place their footprints (the X-Y
// box of each model with its supports and parts), move them in X and Y only, and keep no state
// between calls.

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
    QPointF centre;  // of the box, which lies off the position of a turned or supported model
};

// Moves the model so that its footprint is centred on centre. The layouts find places for
// footprints: putting the model's position there instead would shift a footprint that is not
// centred on it into its neighbours or the plate margin.
void moveTo(const Footprint &model, const QPointF &centre)
{
    const QPointF delta = centre - model.centre;
    model.node->MoveWPos(QVector3D(float(delta.x()), float(delta.y()), 0));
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
        models.push_back({inst, box.max[0] - box.min[0], box.max[1] - box.min[1],
                          QPointF((double(box.min[0]) + box.max[0]) / 2, (double(box.min[1]) + box.max[1]) / 2)});
    }
    std::sort(models.begin(), models.end(),
              [key](const Footprint &a, const Footprint &b) { return key(a) < key(b); });
    return models;
}

// Rows along X (alongX) or columns along Y from the front-left corner of the plate, longest
// first: each model takes the first outline vertex it fits on, a model that does not fit the
// row stands right after the previous one, and one longer than the row starts a row of its own.
// Off the front line (or the left edge, for columns) a model keeps the spacing from the row
// before it. A model fits where it keeps the spacing from whatever stands ahead of it in its
// row too; the row's end lies a spacing beyond the margin, where nothing stands.
void sideLayout(InstNode *root, const LcdMachine &machine, float spacing, bool alongX)
{
    const std::vector<Footprint> models =
        alongX ? selectedFootprints(root, [](const Footprint &f) { return f.width; })
               : selectedFootprints(root, [](const Footprint &f) { return f.depth; });
    const float hx = machine.xSize() * 0.5f;
    const float hy = machine.ySize() * 0.5f;
    // The row's start and end along it, and the front of the first row across it.
    const float start = alongX ? kSideMargin - hx : kSideMargin - hy;
    const float end = alongX ? hx - kSideMargin : hy - kSideMargin;
    const float front = alongX ? kSideMargin - hy : kSideMargin - hx;
    auto point = [alongX](float along, float across) {
        return alongX ? QPointF(along, across) : QPointF(across, along);
    };
    auto acrossOf = [alongX](const QPointF &p) { return float(alongX ? p.y() : p.x()); };

    QPolygonF line(QVector<QPointF>{point(start, front), point(end + spacing, front)});
    PolygonBounds bounds(line);
    PointIndexArray candidates = {{line[0], 0}, {line[1], 1}};
    float along = start;
    float across = front;
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        const float w = it->width;
        const float d = it->depth;
        const float length = alongX ? w : d;
        const float thickness = alongX ? d : w;
        bool placed = true;
        if (length > end - start) {
            along = start;
            across = acrossOf(candidates.last().point);
        } else {
            placed = false;
            for (const PointIndex &p : candidates) {
                const QPointF far = p.point + point(length + spacing, thickness);
                if (alongX ? bounds.xsideCanLayout(p, far) : bounds.ysideCanLayout(p, far)) {
                    along = float(alongX ? p.point.x() : p.point.y());
                    across = acrossOf(p.point);
                    placed = true;
                    break;
                }
            }
        }
        if (placed && std::abs(front - across) >= 0.001f)
            across += spacing;
        moveTo(*it, point(along + length / 2, across + thickness / 2));
        const QPointF min = point(along, across);
        const QPointF max = point(along + length + spacing, across + thickness);
        if (alongX)
            bounds.addXSideBBx(min, max);
        else
            bounds.addYSideBBx(min, max);
        candidates = bounds.sortedPoints(alongX ? 0 : 1);
        along += length + spacing;
    }
}

} // namespace

void Scene::XSideLayout(float spacing)
{
    sideLayout(mRoot, mMachine, spacing, true);
    emit update();
}

void Scene::YSideLayout(float spacing)
{
    sideLayout(mRoot, mMachine, spacing, false);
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
        moveTo(*it, (min + max) / 2);
        bounds.addCenterBBx(min, max, spacing);
        candidates = bounds.sortedPoints(2);
    }
    emit update();
}
