// The joint mesh of a node: one ring per branch, cut back to the planes that bisect every pair of
// branches, and the surface between the rings from the convex hull of the rings pushed out along
// their branches.

#include "branchingmodeling.h"
#include "shapesmithlog_p.h"
#include "skeletonnode.h"

#include <libqhullcpp/Qhull.h>
#include <libqhullcpp/QhullFacet.h>
#include <libqhullcpp/QhullFacetList.h>
#include <libqhullcpp/QhullVertex.h>
#include <libqhullcpp/QhullVertexSet.h>

#include <QQuaternion>

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// A ray closer to parallel than this is taken to run along the plane.
constexpr float kParallelTolerance = 1e-5f;

struct CuttingPlane {
    QVector3D point;
    QVector3D normal;
};

struct Branch {
    SkeletonNode *node;
    SkeletonEdge *edge;
    float length;
    QVector3D direction;
    std::vector<CuttingPlane> planes;
};

// The distance s >= 0 at which the ray from origin along the unit direction meets the plane.
bool meets(const CuttingPlane &plane, const QVector3D &origin, const QVector3D &direction, float &s)
{
    const float along = QVector3D::dotProduct(plane.normal, direction);
    if (std::abs(along) <= kParallelTolerance)
        return false;
    s = QVector3D::dotProduct(plane.point - origin, plane.normal) / along;
    return s >= 0;
}

// The nearest hit among the planes met before the first one the ray misses.
bool nearestCut(const std::vector<CuttingPlane> &planes, const QVector3D &origin, const QVector3D &direction,
                float &nearest)
{
    bool found = false;
    nearest = std::numeric_limits<float>::max();
    for (const CuttingPlane &plane : planes) {
        float s;
        if (!meets(plane, origin, direction, s))
            break;
        nearest = std::min(nearest, s);
        found = true;
    }
    return found;
}

} // namespace

void SkeletonNode::calcKernelMesh()
{
    m_kernelValid = true;
    m_kernelVertices.clear();
    m_kernelIndices.clear();
    if (!m_model)
        return;

    // In id order, so that a joint comes out the same on every run; a surround entry without an
    // edge record is no branch.
    std::vector<Branch> branches;
    branches.reserve(size_t(m_surround.size()));
    for (SkeletonNode *n : qAsConst(m_surround)) {
        SkeletonEdge *edge = m_model->getEdge(n, this);
        if (!edge)
            continue;
        const QVector3D toward = n->m_position - m_position;
        branches.push_back({n, edge, toward.length(), toward.normalized(), {}});
    }
    if (branches.empty())
        return;
    std::sort(branches.begin(), branches.end(),
              [](const Branch &x, const Branch &y) { return x.node->id() < y.node->id(); });

    float maxLength = 0;
    for (const Branch &b : branches)
        maxLength = std::max(maxLength, b.length);
    for (size_t j = 0; j < branches.size(); ++j) {
        for (size_t m = j + 1; m < branches.size(); ++m) {
            const CuttingPlane bisector{
                m_position,
                branches[j].node->m_position - (m_position + branches[j].length * branches[m].direction)};
            branches[j].planes.push_back(bisector);
            branches[m].planes.push_back(bisector);
        }
    }

    const QVector<QVector3D> &base = m_model->baseVertices();
    const bool single = branches.size() == 1;
    // The hull points and the kernel vertices list the rings of a joint in the same order.
    std::vector<double> hullPoints;
    std::vector<size_t> owner;
    QVector<QVector3D> ring;
    std::vector<QVector3D> farRing;
    for (size_t j = 0; j < branches.size(); ++j) {
        const Branch &branch = branches[j];
        const QQuaternion q = QQuaternion::rotationTo(QVector3D(0, 0, 1), branch.edge->normal());
        ring.clear();
        farRing.clear();
        bool cut = true;
        for (const QVector3D &t : base) {
            const QVector3D outer = q.rotatedVector(branch.node->m_diameter * t) + branch.node->m_position;
            const QVector3D inner = q.rotatedVector(m_diameter * t) + m_position;
            const QVector3D g = (outer - inner).normalized();
            if (single) {
                ring.push_back(inner);
                continue;
            }
            float s;
            if (!nearestCut(branch.planes, outer, -g, s)) {
                cut = false;
                break;
            }
            ring.push_back(outer - s * g);
            farRing.push_back(inner + maxLength * g);
        }
        if (!cut) {
            branch.edge->setIsValid(this, false);
            continue;
        }
        if (branch.edge->getIsValid(this))
            branch.edge->setKernelIndexBeginning(this, unsigned(m_kernelVertices.size()));
        m_kernelVertices += ring;
        for (const QVector3D &p : farRing) {
            hullPoints.insert(hullPoints.end(), {double(p.x()), double(p.y()), double(p.z())});
            owner.push_back(j);
        }
    }
    if (owner.empty())
        return;

    // qhull reports into its own stream, which the warning quotes instead of stderr.
    std::ostringstream messages;
    try {
        orgQhull::Qhull qhull;
        qhull.setErrorStream(&messages);
        qhull.setOutputStream(&messages);
        qhull.runQhull("", 3, int(owner.size()), hullPoints.data(), "Qt");
        for (const orgQhull::QhullFacet &facet : qhull.facetList()) {
            if (!facet.isGood())
                continue;
            const orgQhull::QhullVertexSet vertices = facet.vertices();
            if (vertices.size() != 3)
                continue;
            std::array<int, 3> corner{};
            int k = 0;
            for (const orgQhull::QhullVertex &vertex : vertices)
                corner[size_t(k++)] = vertex.point().id();
            // A facet on one branch alone is the far cap of that branch: its ring stays open.
            if (owner[size_t(corner[0])] == owner[size_t(corner[1])] && owner[size_t(corner[1])] == owner[size_t(corner[2])])
                continue;
            m_kernelIndices << corner[0] << corner[1] << corner[2];
        }
    } catch (const std::exception &error) {
        m_kernelIndices.clear();
        const QString report = QString::fromStdString(messages.str()).section('\n', 0, 0).trimmed();
        qCWarning(lcShapeSmith).noquote() << "The joint of node" << m_id << "is left without faces:"
                                          << (report.isEmpty() ? QString::fromUtf8(error.what()) : report);
    }
}
