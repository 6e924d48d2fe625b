/*
 * Carries one placement from a clicked point to a finished, braced tree. PlaceContact sets the top
 * segment and a provisional trunk in mTop and mPath, CheckPlacement tests them by ray and records
 * the outcome in three flags, and on request FindLanding replaces the path with the real landing.
 * GenerateSupport refuses while a flag is set, then builds the tree, looks for a neighbour and
 * keeps the surviving bars in mCrossBars. DrawPreview reads the same points, flags and bars, so
 * the picture follows the last check.
 */
#include "constraintsupportdetect.h"

#include "bottomsupportnode.h"
#include "bvhspatial.h"
#include "crosssupportnode.h"
#include "instnode.h"
#include "scene.h"
#include "supporteditselection.h"
#include "supportpoints_p.h"
#include "topsupportnode.h"
#include "treeelementsupportnode.h"

#include <QQuaternion>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

using MV_AutoSupport::TreeNode;
using MV_AutoSupport::Vec3f;

namespace {

// How far apart trunks may stand to be braced, per mm of trunk diameter.
constexpr float kBraceReach = 7.9167f;

// A tree's trunk in world coordinates now: trunks are stored as they were generated, and the
// model may have moved since.
SupportMidSeg worldSegment(TreeElementSupportNode *tree)
{
    SupportMidSeg segment = tree->GetSupportMidSegment();
    // Applied right to left: the inverse host matrix acts on the stored point first, then the
    // tree's present transformation.
    const QMatrix4x4 toWorld = tree->GetTransformation() * tree->GetHostMatrixInv();
    Vec3f a = toEngine(toWorld.map(toQt(segment.lower)));
    Vec3f b = toEngine(toWorld.map(toQt(segment.upper)));
    // A turned model can leave the stored lower end on top, and the overlap and bar computations
    // need lower to be the lower one.
    if (a[2] > b[2])
        std::swap(a, b);
    segment.lower = a;
    segment.upper = b;
    return segment;
}

// Left squared, so that neighbours can be sorted and compared with squared limits without taking
// roots.
float xyDistanceSquared(const Vec3f &a, const Vec3f &b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

// Normalizing a null vector gives a null vector, which is no direction for a ray, hence the
// fallback.
QVector3D unitOr(const QVector3D &direction, const QVector3D &fallback)
{
    return direction.isNull() ? fallback : direction.normalized();
}

} // namespace

ConstraintSupportDetect::ConstraintSupportDetect(InstNode *instance, const SupportShapePara &shape)
    : mInstance(instance), mShape(shape), mRoot(new TreeNode(Vec3f(0, 0, 0))), mContact(new TreeNode(Vec3f(0, 0, 0)))
{
    // The contact hangs under the root, so the destructor hands only the root to destroyTreeNode.
    mRoot->children.push_back(mContact);
}

ConstraintSupportDetect::~ConstraintSupportDetect()
{
    TreeNode::destroyTreeNode(mRoot);
}

// Example with a top angle of 45: a wall with normal (1, 0, 0) has a = 90 degrees and steepest =
// 135, so it is turned by 45 about y and the segment leaves along (0.707, 0, -0.707). A face
// looking straight down has a = 180, which makes the turn 0.
void ConstraintSupportDetect::PlaceContact(const QVector3D &contact, QVector3D &normal)
{
    const QVector3D n = normal.normalized();
    const QVector3D up(0, 0, 1);
    // The segment leaves along the face's normal when that lies within the top angle of
    // straight down, else it is turned down in the normal's vertical plane until it does: a
    // wall gets a segment slanting down by the top angle, a face that already looks down is
    // not turned past the vertical.
    const QVector3D axis = QVector3D::crossProduct(up, n);
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float a = std::acos(std::clamp(QVector3D::dotProduct(up, n), -1.0f, 1.0f));
    const float steepest = float(M_PI) - qDegreesToRadians(mShape.top.angle);
    const float by = std::max(0.0f, steepest - a);
    // A normal that is exactly vertical has no turning axis and is kept as it is.
    const QQuaternion turn =
        axis.isNull() ? QQuaternion() : QQuaternion::fromAxisAndAngle(axis.normalized(), qRadiansToDegrees(by));
    const QVector3D dir = turn.rotatedVector(n);
    normal = dir;

    mContact->position = toEngine(contact);
    mTop = contact + mShape.top.length * dir;
    mRoot->position = toEngine(mTop);
    // Only a guess straight below the top point. With the top at z 20 and a base 2 thick, the
    // trunk's lower end is at 19 and the landing at 17. CheckPlacement takes the trunk's direction
    // from it and checks that the height suffices: with that base, a top below about z 3 puts the
    // landing under the plate.
    mPath = {mTop - QVector3D(0, 0, 1), mTop - QVector3D(0, 0, 1 + mShape.bott.thickness)};
}

// The stages run from the contact downwards and stop at the first failure, so the flags of later
// stages keep the values of an earlier call.
bool ConstraintSupportDetect::CheckPlacement(bool findLanding)
{
    mTopInvalid = mTop.z() < -0.001f;
    if (mTopInvalid)
        return true;
    const QVector3D contact = ContactPoint();
    // The ray starts on the clicked face itself; the lower limit of 0.001 keeps that face from
    // counting as an obstacle.
    if (Hits(contact, unitOr(mTop - contact, QVector3D(0, 0, 1)), 0.001f, mShape.top.length)) {
        mTopInvalid = true;
        return true;
    }
    mLandingBelow = mPath[1].z() < -0.001f;
    if (mLandingBelow)
        return true;
    if (findLanding) {
        FindLanding();
        return false;
    }
    // The range has no end, so a piece of the model at whatever depth below the top point blocks
    // the trunk here, whereas FindLanding would let the trunk stand on it.
    mMiddleBlocked = Hits(mTop, unitOr(mPath[0] - mTop, QVector3D(0, 0, -1)), 0.001f,
                          std::numeric_limits<float>::infinity());
    return mMiddleBlocked;
}

void ConstraintSupportDetect::FindLanding()
{
    const QVector3D down = unitOr(mPath[0] - mTop, QVector3D(0, 0, -1));
    QVector3D landing(mTop.x(), mTop.y(), 0.0f);
    QVector3D hit;
    // The search reaches down as far as the plate. When nothing is hit, the landing stays at z 0
    // under the top point.
    if (Hits(mTop, down, 0.001f, std::max(mTop.z(), mShape.bott.thickness), &hit))
        landing = hit;
    // On the plate the trunk ends a base's thickness above it, on the model a tip's length.
    const float rise = landing.z() < 0.001f ? mShape.bott.thickness : mShape.top.length;
    QVector3D upper = landing + QVector3D(0, 0, rise);
    // The trunk must not end above its start. With the top at z 10, a landing on the model at 9.5
    // and a tip length of 2, the upper point would be 11.5 and is cut to 10. It then coincides
    // with the top point, which is why directions taken between the two need unitOr.
    upper.setZ(std::min(upper.z(), mTop.z()));
    mPath = {upper, landing};
}

bool ConstraintSupportDetect::Hits(const QVector3D &origin, const QVector3D &dir, float tmin, float tmax,
                                   QVector3D *hit) const
{
    // The weak pointer is null once the model is gone, which counts as nothing hit.
    if (!mInstance)
        return false;
    mInstance->SpaceSpatial(nullptr);
    HitRecord record;
    const Ray ray(trimesh::vec3(origin.x(), origin.y(), origin.z()), trimesh::vec3(dir.x(), dir.y(), dir.z()));
    if (!mInstance->GetSpatialSpace()->hit(ray, tmin, tmax, record))
        return false;
    if (hit)
        *hit = QVector3D(record.point[0], record.point[1], record.point[2]);
    return true;
}

bool ConstraintSupportDetect::IsValid() const
{
    return !mTopInvalid && !mMiddleBlocked && !mLandingBelow;
}

TreeElementSupportNode *ConstraintSupportDetect::GenerateSupport()
{
    if (!mInstance || !IsValid())
        return nullptr;
    TreeElementSupportNode *tree =
        TreeElementSupportNode::GenerateTreeElement(mInstance, GetTreeElement(), GetTreeShapePara());
    if (!tree)
        return nullptr;
    // Stays -1 unless bars are found; it is read below only when some bars remain.
    int partner = -1;
    Bars bars = BraceToNeighbour(tree, partner);
    // Bars that run into the model are dropped one by one, each tested over its own length only.
    // The tree is kept even if none survive.
    bars.erase(std::remove_if(bars.begin(), bars.end(),
                              [this](const std::vector<Vec3f> &bar) {
                                  const QVector3D from = toQt(bar[0]);
                                  const QVector3D to = toQt(bar[1]);
                                  return Hits(from, unitOr(to - from, QVector3D(0, 0, 1)), 0.001f,
                                              (to - from).length());
                              }),
               bars.end());
    mCrossBars = bars;
    if (bars.empty())
        return tree;
    // A tree without a partner has no bars, so both trees are named here.
    std::vector<int> trees{tree->GetSupportMidSegment().elementIndex, partner};
    std::map<int, std::set<int>> relations;
    CrossSupportNode::GenerateCrossRelations(mInstance, trees, relations, bars);
    CrossSupportNode::GenerateCrossSupports(mInstance, bars, GetMidSupportShape());
    CrossSupportNode::SetCrossRelations(mInstance, relations);
    return tree;
}

ConstraintSupportDetect::Bars ConstraintSupportDetect::BraceToNeighbour(TreeElementSupportNode *tree,
                                                                       int &partner) const
{
    struct Neighbour {
        SupportMidSeg segment;
        float d2 = 0;
        float extent = 0;
        bool operator<(const Neighbour &other) const
        {
            // Equal distances are ordered by trunk height. The sort and both binary searches
            // depend on this same order.
            return d2 < other.d2 || (d2 == other.d2 && extent < other.extent);
        }
    };
    // This tree has just been generated, so its stored segment needs no conversion, unlike those
    // of the older trees.
    const SupportMidSeg s = tree->GetSupportMidSegment();
    std::vector<Neighbour> neighbours;
    BaseNode *group = mInstance->HasType(QStringLiteral("ArborNode"), false);
    // The conditional yields a vector by value, so the loop walks a copy of the child list, or an
    // empty one when there is no group.
    for (BaseNode *child : group ? group->GetChildren() : std::vector<BaseNode *>()) {
        auto *other = qobject_cast<TreeElementSupportNode *>(child);
        if (!other || other == tree)
            continue;
        const SupportMidSeg m = worldSegment(other);
        // Bars need a stretch of height that both trunks share, so trees standing wholly above or
        // below are left out.
        if (m.lower[2] <= s.upper[2] && s.lower[2] <= m.upper[2])
            neighbours.push_back({m, xyDistanceSquared(m.lower, s.lower), m.upper[2] - m.lower[2]});
    }
    std::sort(neighbours.begin(), neighbours.end());

    const float d = mShape.mid.diameter;
    const float extent = std::fabs(s.upper[2] - s.lower[2]);
    // For a diameter of 1.2 the distance must lie between 1.7 and about 11.2; closer trunks would
    // nearly touch. The limits are squared below to match d2.
    const float nearest = d + 0.5f;
    const float farthest = (kBraceReach + 1.0f) * d + 0.5f;
    const auto first = std::lower_bound(neighbours.begin(), neighbours.end(),
                                        Neighbour{SupportMidSeg(), nearest * nearest, extent});
    const auto last = std::upper_bound(first, neighbours.end(), Neighbour{SupportMidSeg(), farthest * farthest, extent});
    // Nearest first. A neighbour that shares too little height for even one bar gives an empty
    // list, and the next one is tried.
    for (auto it = first; it != last; ++it) {
        Bars bars = CrossBarsBetween(it->segment, s, d);
        if (!bars.empty()) {
            partner = it->segment.elementIndex;
            return bars;
        }
    }
    return {};
}

// Example: trunks from 0 to 32 and 0 to 30, 8 apart, diameter 1.2. zTop is 29.4, zLow 0.6 and gap
// about 1.5. The first bar falls from 29.4 to 21.4, the second runs back from 18.4 to 10.4, and a
// third would start at 7.4 but end at -0.6, so there are two.
ConstraintSupportDetect::Bars ConstraintSupportDetect::CrossBarsBetween(const SupportMidSeg &a, const SupportMidSeg &b,
                                                                       float diameter)
{
    const SupportMidSeg &p = a.upper[2] >= b.upper[2] ? a : b;
    const SupportMidSeg &q = &p == &a ? b : a;
    const float zTop = std::min(p.upper[2], q.upper[2]) - diameter / 2.0f;
    const float zLow = std::max(p.lower[2], q.lower[2]) + diameter / 2.0f;
    const float r = std::sqrt(xyDistanceSquared(p.lower, q.lower));
    Bars bars;
    // Written as a negation so that a NaN distance is refused along with zero.
    if (zTop < 0.0f || !(r > 0.0f))
        return bars;
    // Trunks close together get wider pauses between bars. From the full reach on, the gap is 0
    // and each bar starts where the last one ended.
    const float gap = std::max(0.0f, kBraceReach * diameter - r);
    const Vec3f *from = &p.lower;
    const Vec3f *to = &q.lower;
    for (float start = zTop;; ) {
        // The drop equals the horizontal distance, which gives the 45 degrees.
        const float end = start - r;
        if (!(start > zLow && end > zLow))
            break;
        bars.push_back({Vec3f((*from)[0], (*from)[1], start), Vec3f((*to)[0], (*to)[1], end)});
        // The next bar leaves from the trunk where this one arrived, which makes the zigzag.
        std::swap(from, to);
        start = end - 2.0f * gap;
    }
    return bars;
}

MV_AutoSupport::TreeInfo::TreeElement ConstraintSupportDetect::GetTreeElement() const
{
    MV_AutoSupport::TreeInfo::TreeElement element;
    // The record borrows this object's nodes, so it must not be used after the destructor has run.
    element.root = mRoot;
    element.trunkTop = toEngine(mTop);
    for (const QVector3D &p : mPath)
        element.trunkPoints.push_back(toEngine(p));
    return element;
}

TreeShapePara ConstraintSupportDetect::GetTreeShapePara() const
{
    return TreeShapePara{mShape.top, mShape.mid, mShape.bott};
}

MidSupportShape ConstraintSupportDetect::GetMidSupportShape() const
{
    return mShape.mid;
}

InstNode *ConstraintSupportDetect::Instance() const
{
    return mInstance;
}

QVector3D ConstraintSupportDetect::ContactPoint() const
{
    return toQt(mContact->position);
}

void ConstraintSupportDetect::DrawPreview(Scene *scene)
{
    const QVector3D red(1, 0, 0);
    const QVector3D blue(0, 0, 1);
    auto line = [scene](const QVector3D &from, const QVector3D &to, const QVector3D &colour) {
        scene->drawLine(from, colour, to, colour, 2.0f);
    };
    // Follows the order of CheckPlacement and stops after the first refused piece, since what lies
    // beyond it was not checked.
    line(ContactPoint(), mTop, mTopInvalid ? red : mColour);
    if (mTopInvalid)
        return;
    line(mPath[0], mPath[1], mLandingBelow ? red : mColour);
    if (mLandingBelow)
        return;
    line(mTop, mPath[0], mMiddleBlocked ? red : blue);
    for (const std::vector<Vec3f> &bar : mCrossBars)
        line(toQt(bar[0]), toQt(bar[1]), blue);
}

bool ConstraintSupportDetect::ChangeEditedSupportShape(SupportEditSelection &edit, const SupportShapePara &shape)
{
    SupportNode *part = edit.part;
    if (!part)
        return false;
    // A part without a parent is refused further down, because casting a null parent gives null.
    const QString name = part->GetName();
    BaseNode *parent = part->GetParent();
    SupportNode *made = nullptr;
    // Parts of the same name hang under carriers of several kinds (a branch's, pin's or bar's
    // "mid", a foot's "contact"); only the carrier that knows how to rebuild the part may.
    if (name == QLatin1String("contact") || name == QLatin1String("top")) {
        auto *tip = qobject_cast<TopSupportNode *>(parent);
        if (!tip)
            return false;
        tip->ChangeContactPara(shape.top, made);
    } else if (name == QLatin1String("mid")) {
        auto *trunk = qobject_cast<ElementSupportNode *>(parent);
        if (!trunk)
            return false;
        trunk->ChangeMidPara(shape.mid, made);
    } else if (name.contains(QLatin1String("bott"))) {
        auto *foot = qobject_cast<BottomSupportNode *>(parent);
        if (!foot)
            return false;
        foot->ChangeBottPara(TreeShapePara{shape.top, shape.mid, shape.bott}, made);
    } else {
        return false;
    }
    // The edit must let go of the old part, which the rebuilt one replaces.
    edit.part = made;
    return true;
}
