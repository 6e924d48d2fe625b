/*
 * Passes a ray down a two-way tree of boxes, narrowing the interval after each hit so that the
 * last child to report one holds the nearest.
 */
#include "bvhnode.h"

#include "rayhit_p.h"

BvhNode::~BvhNode()
{
    delete children[0];
    delete children[1];
}

bool BvhNode::hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const
{
    if (!RayHit::crossesBox(ray, box, tmin, tmax))
        return false;
    bool any = false;
    for (const Surface *child : children) {
        if (child && child->hit(ray, tmin, tmax, record)) {
            tmax = record.t;
            any = true;
        }
    }
    return any;
}

trimesh::Box<3, float> BvhNode::boundingBox() const
{
    return box;
}
