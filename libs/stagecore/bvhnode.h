#pragma once
// An inner node of the ray-hit hierarchy: a spatial box split in two along one axis.

#include "surface.h"

class BvhNode : public Surface {
public:
    BvhNode() = default;
    ~BvhNode() override;
    BvhNode(const BvhNode &) = delete;
    BvhNode &operator=(const BvhNode &) = delete;

    using Surface::hit;
    // The box, then both children in slot order, the second with the narrowed interval.
    bool hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const override;
    trimesh::Box<3, float> boundingBox() const override;

    int depth = 0;
    // 0 x, 1 y, 2 z.
    int axis = 0;
    trimesh::Box<3, float> box;
    // [0] the lower half along the axis, [1] the upper half; owned, null when empty.
    Surface *children[2] = {nullptr, nullptr};
};
