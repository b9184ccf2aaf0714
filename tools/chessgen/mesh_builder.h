#pragma once

#include "atlas.h"
#include "vec3d.h"

#include <vector>

namespace swr::chessgen {

// Geometry is built in board coordinates: x along the ranks (files a to h),
// y toward Black, z up; right-handed, triangles counter-clockwise seen from outside.
struct MeshVertex {
    Vec3d position;
    Vec3d normal;
    TexelCoord texel;
};

struct Triangle {
    int a;
    int b;
    int c;
};

// A rigid move: the local axes expressed in the parent's coordinates, then a shift.
struct Placement {
    Vec3d axisX{1.0, 0.0, 0.0};
    Vec3d axisY{0.0, 1.0, 0.0};
    Vec3d axisZ{0.0, 0.0, 1.0};
    Vec3d origin;

    Vec3d point(const Vec3d& p) const { return origin + axisX * p.x + axisY * p.y + axisZ * p.z; }
    Vec3d direction(const Vec3d& d) const { return axisX * d.x + axisY * d.y + axisZ * d.z; }

    // Turned by angle (radians, counter-clockwise seen from above) about the vertical axis, then moved.
    static Placement turned(double angle, const Vec3d& origin);
    // Tilted so that the local z axis becomes the given unit direction, then moved.
    static Placement aimed(const Vec3d& up, const Vec3d& origin);
};

// Half-space dot(normal, p) > offset; a convex region is the intersection of a few.
struct CutPlane {
    Vec3d normal;
    double offset;
};

// A convex polygon, corners in order.
using Polygon = std::vector<MeshVertex>;

class MeshBuilder {
public:
    int addVertex(const Vec3d& position, const Vec3d& normal, const TexelCoord& texel);
    void addTriangle(int a, int b, int c);
    // Corners counter-clockwise seen from outside.
    void addQuad(int a, int b, int c, int d);
    // Adds the four corners in this order, then the quad. (Adding them inside the
    // argument list of the other overload would number them in whatever order the
    // compiler evaluates arguments, and the file would differ between compilers.)
    void addQuad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d);

    void append(const MeshBuilder& other, const Placement& placement);

    // Axis-aligned box with flat faces; each face takes a patch of the region.
    void addBox(const Vec3d& low, const Vec3d& high, const AtlasRegion& region);

    // Cuts a convex region (the intersection of the half-spaces) out of a closed
    // convex solid and closes the cut with flat faces. Every face of the cut
    // must be convex, which holds when the region's planes meet only at the surface.
    void removeConvexRegion(const std::vector<CutPlane>& planes, const AtlasRegion& capRegion);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<Triangle>& triangles() const { return triangles_; }

private:
    std::vector<Polygon> cutAway(const std::vector<CutPlane>& planes);
    void closeCut(const std::vector<CutPlane>& planes, size_t face, const std::vector<Polygon>& pieces,
                  const AtlasRegion& capRegion);

    std::vector<MeshVertex> vertices_;
    std::vector<Triangle> triangles_;
};

} // namespace swr::chessgen
