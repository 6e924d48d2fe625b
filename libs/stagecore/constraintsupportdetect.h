#pragma once
// One tree support placed by hand, from the press to the release of the support adding tool:
// a top segment leaves the clicked face (turned downwards within the shape's top angle), a
// trunk drops from its end to the plate or to the model below, and cross bars brace it against
// the nearest tree support in reach. The geometry is checked against the model with ray
// queries on the instance's ray-hit index; the scene draws it as lines while it exists.
//
// Terms: the contact is the clicked point, the top point the end of the top segment, the path
// the trunk's lower end and the landing (foot) below it. A trunk is braced as if it were
// vertical through its lower point.

#include "supportrecords.h"
#include "treeinfo.h"

#include <QPointer>
#include <QVector3D>

#include <vector>

class InstNode;
class Scene;
class TreeElementSupportNode;
struct SupportEditSelection;

class ConstraintSupportDetect {
public:
    using Bars = std::vector<std::vector<MV_AutoSupport::Vec3f>>;

    // The instance is not owned; the shape is copied.
    ConstraintSupportDetect(InstNode *instance, const SupportShapePara &shape);
    ~ConstraintSupportDetect();
    ConstraintSupportDetect(const ConstraintSupportDetect &) = delete;
    ConstraintSupportDetect &operator=(const ConstraintSupportDetect &) = delete;

    // Places the top segment at contact and the first guess of the trunk; normal, the face's,
    // comes back as the top segment's direction.
    void PlaceContact(const QVector3D &contact, QVector3D &normal);
    // True when the placement is invalid. findLanding: check the top segment and find where
    // the trunk lands; else check the top segment and whether the model blocks the trunk.
    bool CheckPlacement(bool findLanding);
    bool IsValid() const;
    // Builds the tree under the instance and braces it to the first tree in reach that takes
    // bars; null when the placement is invalid or the shape has no element meshes.
    TreeElementSupportNode *GenerateSupport();

    // The support engine's records of this placement.
    MV_AutoSupport::TreeInfo::TreeElement GetTreeElement() const;
    TreeShapePara GetTreeShapePara() const;
    MidSupportShape GetMidSupportShape() const;

    // The contact, top segment and trunk in cyan, the bars in blue, what is refused in red.
    void DrawPreview(Scene *scene);

    // Zig-zag bars from the higher trunk down to zLow, 45 degrees each, mid diameter D;
    // none when the trunks stand in one place.
    static Bars CrossBarsBetween(const SupportMidSeg &a, const SupportMidSeg &b, float diameter);
    // Reshapes the part under edit by its name with the new shape and makes the rebuilt part
    // the one under edit; false when there is none or it is no part that name can reshape.
    static bool ChangeEditedSupportShape(SupportEditSelection &edit, const SupportShapePara &shape);

    InstNode *Instance() const;
    QVector3D ContactPoint() const;
    QVector3D TopPoint() const { return mTop; }
    const std::vector<QVector3D> &Path() const { return mPath; }
    const Bars &CrossBars() const { return mCrossBars; }
    bool TopInvalid() const { return mTopInvalid; }
    bool MiddleBlocked() const { return mMiddleBlocked; }
    bool LandingBelowPlate() const { return mLandingBelow; }

private:
    // Whether the model lies on the ray from origin along dir within [tmin, tmax]; hit, when
    // given, receives the nearest point.
    bool Hits(const QVector3D &origin, const QVector3D &dir, float tmin, float tmax, QVector3D *hit = nullptr) const;
    void FindLanding();
    // The bars to the first neighbour in reach that takes any, and that neighbour's index.
    Bars BraceToNeighbour(TreeElementSupportNode *tree, int &partner) const;

    // Weak: the model may be deleted while the button is still held.
    QPointer<InstNode> mInstance;
    SupportShapePara mShape;
    MV_AutoSupport::TreeNode *mRoot = nullptr;
    MV_AutoSupport::TreeNode *mContact = nullptr;
    QVector3D mTop;
    std::vector<QVector3D> mPath;
    Bars mCrossBars;
    bool mTopInvalid = false;
    bool mMiddleBlocked = false;
    bool mLandingBelow = false;
    QVector3D mColour{0, 1, 1};
};
