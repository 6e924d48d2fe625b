#pragma once
// The vocabulary of the ray-hit index: a ray with its precomputed inverse direction, the record
// of the nearest hit, and the interface of everything in the hierarchy (one face, an inner node,
// a leaf).

#include "Box.h"
#include "Vec.h"

class Ray {
public:
    Ray() = default;
    Ray(const trimesh::vec3 &from, const trimesh::vec3 &dir) : origin(from), direction(dir)
    {
        for (int i = 0; i < 3; ++i) {
            inverse[i] = 1.0f / direction[i];
            sign[i][0] = inverse[i] < 0.0f ? 1 : 0;
            sign[i][1] = 1 - sign[i][0];
        }
    }

    trimesh::vec3 origin;
    trimesh::vec3 direction;
    trimesh::vec3 inverse;
    // sign[i][0] is 1 when the ray runs towards smaller values on axis i: the box corner it
    // enters the slab through.
    int sign[3][2] = {{0, 1}, {0, 1}, {0, 1}};
};

struct HitRecord {
    float t = 0.0f;
    trimesh::vec3 point;
    int faceId = -1;
};

class Surface {
public:
    virtual ~Surface() = default;
    // Whether the ray meets the surface at tmin <= t <= tmax; the record then holds the
    // nearest such hit.
    virtual bool hit(const Ray &ray, float tmin, float tmax, HitRecord &record) const = 0;
    virtual bool hit(const Ray &ray, float tmin, float tmax) const
    {
        HitRecord scratch;
        return hit(ray, tmin, tmax, scratch);
    }
    virtual trimesh::Box<3, float> boundingBox() const = 0;
};
