#pragma once
// The plane-side half of ring building: where a plane meets mesh edges, which two cuts of a
// facet belong together, and which way each link runs.
//
// Links are oriented so that, with outward facet normals, outer boundaries run counter-clockwise
// and holes clockwise seen from the side the plane normal points to.

#include "mesh3d.h"
#include "plane3d.h"
#include "segisc.h"
#include "solidkit_global.h"

#include <QVector>

namespace KEL {

// Distances from the plane within this are taken as on it.
constexpr float kPlaneTolerance = 1e-5f;

// Intersection of segment a-b with the plane; an end on the plane is the cut itself, a segment
// lying in the plane or parallel to it gives false. out is written only on success.
SOLIDKIT_EXPORT bool segmentPlaneIntersect(const Plane3D &plane, const QVector3D &a, const QVector3D &b,
                                           QVector3D *out);

// Records the link of one facet whose cuts are cuts[start .. start+count-1]. Two cuts make a
// link in list order; of three (a vertex on the plane) the two farthest apart do; one or four
// and more make none.
SOLIDKIT_EXPORT void linkFacetCuts(FacetLinkMap &links, int facet, int start, int count,
                                   const QVector<SegIsc> &cuts);

// Swaps the cuts of every link that runs against the facet's normal.
SOLIDKIT_EXPORT void orientFacetLinks(const Mesh3D *mesh, FacetLinkMap &links, const Plane3D &plane);

// Direction of a link whose two cuts coincide (the plane touches a vertex), taken a little
// away from the vertex towards the two edges; zero when it cannot be told.
SOLIDKIT_EXPORT QVector3D degenerateLinkDirection(const Mesh3D *mesh, const Plane3D &plane, const FacetLink &link);

} // namespace KEL
