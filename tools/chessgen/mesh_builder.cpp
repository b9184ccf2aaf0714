/*
 * Collects vertices and index triangles for a mesh and offers the steps that build up the pieces:
 * vertices, triangles, quads, boxes, copies of another mesh under a rigid Placement, and removal
 * of a convex region. A quad splits into two triangles along its a–c diagonal. removeConvexRegion
 * runs in two stages. cutAway replaces each triangle that reaches into the region with the convex
 * polygons left outside it, stored as new vertices. closeCut then gathers the points of those
 * polygons that lie on each cutting plane and caps the hole with their convex hull. Vertex indices
 * are plain offsets into vertices_.
 */
#include "mesh_builder.h"

#include "trig.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace swr::chessgen {

// Rotation about z: axisX points at angle, axisY is a quarter turn further on, and z is unchanged;
// angle 0 gives the identity axes moved to origin.
Placement Placement::turned(double angle, const Vec3d& origin) {
    const double c = detCosine(angle);
    const double s = detSine(angle);
    Placement placement;
    placement.axisX = {c, s, 0.0};
    placement.axisY = {-s, c, 0.0};
    placement.axisZ = {0.0, 0.0, 1.0};
    placement.origin = origin;
    return placement;
}

// Builds an orthonormal right-handed basis: y is z × helper normalised, then x = y × z, which is
// already unit because y and z are unit and perpendicular. The helper is x unless the new z lies
// close to x (|z.x| ≥ 0.9), in which case it is y; this keeps the cross product away from zero.
// The helper, not the caller, fixes the turn about the new z.
Placement Placement::aimed(const Vec3d& up, const Vec3d& origin) {
    Placement placement;
    placement.axisZ = normalized(up);
    // Any axis not parallel to the new z serves as a start for the other two.
    const Vec3d helper = std::fabs(placement.axisZ.x) < 0.9 ? Vec3d(1.0, 0.0, 0.0) : Vec3d(0.0, 1.0, 0.0);
    placement.axisY = normalized(cross(placement.axisZ, helper));
    placement.axisX = cross(placement.axisY, placement.axisZ);
    placement.origin = origin;
    return placement;
}

// Normals are normalised on entry, so callers may pass unnormalised ones. The returned index is
// the new vertex's position in vertices_.
int MeshBuilder::addVertex(const Vec3d& position, const Vec3d& normal, const TexelCoord& texel) {
    vertices_.push_back({position, normalized(normal), texel});
    return static_cast<int>(vertices_.size()) - 1;
}

void MeshBuilder::addTriangle(int a, int b, int c) { triangles_.push_back({a, b, c}); }

// Both triangles keep the a, b, c, d winding, so a counter-clockwise quad gives two
// counter-clockwise triangles.
void MeshBuilder::addQuad(int a, int b, int c, int d) {
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void MeshBuilder::addQuad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
    const int ia = addVertex(a.position, a.normal, a.texel);
    const int ib = addVertex(b.position, b.normal, b.texel);
    const int ic = addVertex(c.position, c.normal, c.texel);
    const int id = addVertex(d.position, d.normal, d.texel);
    addQuad(ia, ib, ic, id);
}

// Positions go through point(). Normals go through direction(), with no shift, and are normalised
// again. Texels are copied unchanged. The other mesh's indices are offset by base, the vertex
// count before appending.
void MeshBuilder::append(const MeshBuilder& other, const Placement& placement) {
    const int base = static_cast<int>(vertices_.size());
    for (const MeshVertex& v : other.vertices_) {
        vertices_.push_back({placement.point(v.position), normalized(placement.direction(v.normal)), v.texel});
    }
    for (const Triangle& t : other.triangles_) {
        triangles_.push_back({t.a + base, t.b + base, t.c + base});
    }
}

void MeshBuilder::addBox(const Vec3d& low, const Vec3d& high, const AtlasRegion& region) {
    // Each face: outward normal, and two edge directions whose cross product is that normal.
    struct Face {
        Vec3d normal;
        Vec3d start;
        Vec3d edgeU;
        Vec3d edgeV;
    };
    const Vec3d size = high - low;
    // Corners are taken as start, start+U, start+U+V, start+V. For the +x face, U × V =
    // (size.y·size.z, 0, 0) points outward, so this order is counter-clockwise from outside, as
    // addQuad expects.
    const Face faces[6] = {
        {{1, 0, 0}, {high.x, low.y, low.z}, {0, size.y, 0}, {0, 0, size.z}},
        {{-1, 0, 0}, {low.x, high.y, low.z}, {0, -size.y, 0}, {0, 0, size.z}},
        {{0, 1, 0}, {high.x, high.y, low.z}, {-size.x, 0, 0}, {0, 0, size.z}},
        {{0, -1, 0}, {low.x, low.y, low.z}, {size.x, 0, 0}, {0, 0, size.z}},
        {{0, 0, 1}, {low.x, low.y, high.z}, {size.x, 0, 0}, {0, size.y, 0}},
        {{0, 0, -1}, {low.x, high.y, low.z}, {size.x, 0, 0}, {0, -size.y, 0}},
    };
    int patch = 0;
    for (const Face& face : faces) {
        // Spread the faces over the region so neighbouring faces do not repeat the grain.
        const double s0 = 0.1 + 0.13 * patch;
        const double t0 = 0.2 + 0.1 * patch;
        const int a = addVertex(face.start, face.normal, regionPoint(region, s0, t0));
        const int b = addVertex(face.start + face.edgeU, face.normal, regionPoint(region, s0 + 0.12, t0));
        const int c = addVertex(face.start + face.edgeU + face.edgeV, face.normal,
                                regionPoint(region, s0 + 0.12, t0 + 0.25));
        const int d = addVertex(face.start + face.edgeV, face.normal, regionPoint(region, s0, t0 + 0.25));
        addQuad(a, b, c, d);
        ++patch;
    }
}

namespace {

// Positive inside the half-space that is removed, zero on the plane and negative outside it; it is
// a true distance only when normal is unit length.
double signedDistance(const CutPlane& plane, const Vec3d& p) { return dot(plane.normal, p) - plane.offset; }

// A strict order on the exact coordinates, used only to pick a fixed end of an edge.
bool lexicographicLess(const Vec3d& a, const Vec3d& b) {
    if (a.x != b.x) {
        return a.x < b.x;
    }
    if (a.y != b.y) {
        return a.y < b.y;
    }
    return a.z < b.z;
}

// The crossing point of an edge with a plane. Always computed from the same end
// of the edge, so the two triangles sharing an edge get bit-identical points.
MeshVertex crossing(const MeshVertex& p, const MeshVertex& q, const CutPlane& plane) {
    const bool swap = lexicographicLess(q.position, p.position);
    const MeshVertex& from = swap ? q : p;
    const MeshVertex& to = swap ? p : q;
    const double dFrom = signedDistance(plane, from.position);
    const double dTo = signedDistance(plane, to.position);
    // t is the fraction from `from` toward `to` at which the distance reaches zero; for example
    // dFrom = -1 and dTo = 3 give t = 0.25. splitPolygon only asks for edges whose ends lie on
    // opposite sides (one > 0, the other ≤ 0), so dFrom - dTo is never zero.
    const double t = dFrom / (dFrom - dTo);
    MeshVertex result;
    result.position = lerp(from.position, to.position, t);
    result.normal = normalized(lerp(from.normal, to.normal, t));
    result.texel = {from.texel.x + (to.texel.x - from.texel.x) * t, from.texel.y + (to.texel.y - from.texel.y) * t};
    return result;
}

// Splits a convex polygon into the part with distance <= 0 and the part with distance > 0.
void splitPolygon(const Polygon& polygon, const CutPlane& plane, Polygon& below, Polygon& above) {
    // Walks the edges current→next. Each vertex goes to the side of its own sign, and where the
    // sign changes the crossing point goes into both outputs, so each output stays an ordered
    // convex polygon. A vertex at distance exactly 0 counts as below and adds no crossing. Example
    // with distances -1, 2, 2: below = [v0, cut01, cut20] and above = [cut01, v1, v2, cut20].
    below.clear();
    above.clear();
    const size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i) {
        const MeshVertex& current = polygon[i];
        const MeshVertex& next = polygon[(i + 1) % count];
        const double dc = signedDistance(plane, current.position);
        const double dn = signedDistance(plane, next.position);
        (dc > 0.0 ? above : below).push_back(current);
        if ((dc > 0.0) != (dn > 0.0)) {
            const MeshVertex cut = crossing(current, next, plane);
            below.push_back(cut);
            above.push_back(cut);
        }
    }
}

// 2-D convex hull (monotone chain), counter-clockwise, collinear points dropped.
std::vector<size_t> convexHull(const std::vector<std::array<double, 2>>& points) {
    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Ties on exact coordinates are broken by index, so the order does not depend on how std::sort
    // handles equal keys.
    std::sort(order.begin(), order.end(), [&points](size_t a, size_t b) {
        if (points[a][0] != points[b][0]) {
            return points[a][0] < points[b][0];
        }
        if (points[a][1] != points[b][1]) {
            return points[a][1] < points[b][1];
        }
        return a < b;
    });
    auto turn = [&points](size_t o, size_t a, size_t b) {
        return (points[a][0] - points[o][0]) * (points[b][1] - points[o][1]) -
               (points[a][1] - points[o][1]) * (points[b][0] - points[o][0]);
    };
    const double eps = 1e-12;
    // 2n+1 slots cover both chains in the worst case.
    std::vector<size_t> hull(2 * order.size() + 1);
    size_t k = 0;
    for (size_t i : order) {
        // The lower chain is built left to right. A point is popped while the last turn is not
        // clearly counter-clockwise (cross product ≤ 1e-12), which also drops collinear and
        // repeated points.
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], i) <= eps) {
            --k;
        }
        hull[k++] = i;
    }
    // The upper pass never pops below lowerSize, so the lower chain, which ends at the rightmost
    // point, stays intact.
    const size_t lowerSize = k + 1;
    // j counts down so the pass visits order[n-2] down to order[0]; the rightmost point is already
    // on the hull.
    for (size_t j = order.size(); j-- > 1;) {
        const size_t i = order[j - 1];
        while (k >= lowerSize && turn(hull[k - 2], hull[k - 1], i) <= eps) {
            --k;
        }
        hull[k++] = i;
    }
    // The last entry repeats the leftmost point, where the upper chain closes, so it is dropped.
    // Empty or single-point input gives an empty hull, and two distinct points give two.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

} // namespace

void MeshBuilder::removeConvexRegion(const std::vector<CutPlane>& planes, const AtlasRegion& capRegion) {
    // All cut pieces are computed before any cap is made. Each cap is built only from the polygons
    // cutAway returned, not from the mesh, which by then also holds the caps already added.
    const std::vector<Polygon> pieces = cutAway(planes);
    for (size_t p = 0; p < planes.size(); ++p) {
        closeCut(planes, p, pieces, capRegion);
    }
}

// Keeps the triangles that lie wholly outside the region and replaces the others
// by the parts of them outside it; returns those parts.
std::vector<Polygon> MeshBuilder::cutAway(const std::vector<CutPlane>& planes) {
    std::vector<Triangle> kept;
    std::vector<Polygon> pieces;
    for (const Triangle& t : triangles_) {
        const Polygon triangle = {vertices_[static_cast<size_t>(t.a)], vertices_[static_cast<size_t>(t.b)],
                                  vertices_[static_cast<size_t>(t.c)]};
        // A triangle whose corners all lie at distance ≤ 0 from one and the same plane lies
        // outside that half-space, and so outside the region. It is kept with its existing
        // indices.
        const bool untouched = std::any_of(planes.begin(), planes.end(), [&triangle](const CutPlane& plane) {
            return std::all_of(triangle.begin(), triangle.end(), [&plane](const MeshVertex& v) {
                return signedDistance(plane, v.position) <= 0.0;
            });
        });
        if (untouched) {
            kept.push_back(t);
            continue;
        }
        // Peel off the part outside each plane in turn; what is inside all of them goes.
        Polygon inside = triangle;
        Polygon outside;
        Polygon next;
        for (const CutPlane& plane : planes) {
            // outside receives the part at distance ≤ 0 for this plane, which is beyond the region
            // and is kept. next receives the rest, which moves on to the next plane.
            splitPolygon(inside, plane, outside, next);
            if (outside.size() >= 3) {
                pieces.push_back(outside);
            }
            inside.swap(next);
            if (inside.size() < 3) {
                break;
            }
        }
    }
    // Each piece gets fresh copies of its corners and is fanned from its first corner; the fan is
    // valid because every piece is convex.
    triangles_ = kept;
    for (const Polygon& piece : pieces) {
        const int first = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), piece.begin(), piece.end());
        for (size_t i = 1; i + 1 < piece.size(); ++i) {
            addTriangle(first, first + static_cast<int>(i), first + static_cast<int>(i) + 1);
        }
    }
    return pieces;
}

// Closes the face of the cut on one plane: the cut points lying on that plane
// and within the other half-spaces outline it, and it is convex, so their hull is the face.
void MeshBuilder::closeCut(const std::vector<CutPlane>& planes, size_t face, const std::vector<Polygon>& pieces,
                           const AtlasRegion& capRegion) {
    const double onPlane = 1e-9;
    const CutPlane& plane = planes[face];
    std::vector<Vec3d> outline;
    for (const Polygon& piece : pieces) {
        for (const MeshVertex& v : piece) {
            // A point is taken when it lies within 1e-9 of this plane and no further than 1e-9
            // outside every other half-space. The same corner appears in several pieces, and the
            // hull drops the duplicates.
            bool onFace = std::fabs(signedDistance(plane, v.position)) <= onPlane;
            for (size_t q = 0; q < planes.size() && onFace; ++q) {
                onFace = q == face || signedDistance(planes[q], v.position) >= -onPlane;
            }
            if (onFace) {
                outline.push_back(v.position);
            }
        }
    }
    // The outline is flattened into the plane's own basis from aimed(). flat and outline keep the
    // same order, so hull indices address both. Counter-clockwise in (axisX, axisY) is
    // counter-clockwise seen from the normal's side, which is the removed region's side, so the
    // cap faces out of the remaining solid.
    const Placement basis = Placement::aimed(plane.normal, Vec3d());
    std::vector<std::array<double, 2>> flat;
    for (const Vec3d& point : outline) {
        flat.push_back({dot(point, basis.axisX), dot(point, basis.axisY)});
    }
    const std::vector<size_t> hull = convexHull(flat);
    // Fewer than three hull points means the plane met the surface in no area, and no face is
    // added.
    if (hull.size() < 3) {
        return;
    }
    // The face shows a square patch of the region, scaled to its larger extent.
    double minA = flat[hull[0]][0];
    double minB = flat[hull[0]][1];
    for (size_t i : hull) {
        minA = std::min(minA, flat[i][0]);
        minB = std::min(minB, flat[i][1]);
    }
    // span is the larger of the two extents, so both axes map with one scale into [0.3, 0.7]. A 2
    // by 1 cap puts s across 0.3–0.7 and t across 0.3–0.5.
    double span = 0.0;
    for (size_t i : hull) {
        span = std::max({span, flat[i][0] - minA, flat[i][1] - minB});
    }
    const int first = static_cast<int>(vertices_.size());
    for (size_t i : hull) {
        const double s = span > 0.0 ? 0.3 + 0.4 * (flat[i][0] - minA) / span : 0.5;
        const double t = span > 0.0 ? 0.3 + 0.4 * (flat[i][1] - minB) / span : 0.5;
        addVertex(outline[i], plane.normal, regionPoint(capRegion, s, t));
    }
    for (size_t i = 1; i + 1 < hull.size(); ++i) {
        addTriangle(first, first + static_cast<int>(i), first + static_cast<int>(i) + 1);
    }
}

} // namespace swr::chessgen
