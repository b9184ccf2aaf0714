/*
 * Builds the points of a turned outline and revolves them into a mesh. The to, arc and curve
 * methods of Profile append points in walking order. Arc and curve sample their shapes through
 * to(), so a repeated point merges into the last one and a negative radius is clamped to zero.
 * lathe then walks the finished list one segment at a time: it finds each segment's outward normal
 * and the running arc length, emits a ring of vertices at both ends, and joins the two rings with
 * a band. At a gentle, unmarked turn the ring is shared by both segments and takes an averaged
 * normal; otherwise each segment gets its own ring, so the crease shows.
 */
#include "lathe.h"

#include "trig.h"

#include <cmath>

namespace swr::chessgen {

Profile& Profile::to(double radius, double height, bool sharp) {
    if (!points_.empty()) {
        const Point& last = points_.back();
        // A point within 1e-9 of the last one in both coordinates is not stored again; its sharp
        // flag is OR-ed into the stored point. So an arc or curve whose first sample equals the
        // current end leaves no zero-length segment, which would make segmentNormal divide by
        // zero.
        if (std::fabs(last.radius - radius) < 1e-9 && std::fabs(last.height - height) < 1e-9) {
            points_.back().sharp = points_.back().sharp || sharp;
            return *this;
        }
    }
    // A negative radius is clamped onto the axis and the height is kept as given.
    points_.push_back({radius < 0.0 ? 0.0 : radius, height, sharp});
    return *this;
}

Profile& Profile::arc(double centreRadius, double centreHeight, double arcRadius, double fromDegrees,
                      double toDegrees, int steps) {
    // Samples steps+1 evenly spaced angles with both ends included; for example -90 to 90 in 5
    // steps gives -90, -54, -18, 18, 54 and 90.
    for (int i = 0; i <= steps; ++i) {
        const double angle = degrees(fromDegrees + (toDegrees - fromDegrees) * i / steps);
        to(centreRadius + arcRadius * detCosine(angle), centreHeight + arcRadius * detSine(angle));
    }
    return *this;
}

// Evaluates the cubic with Bernstein weights at t = i/steps for i = 1..steps. The start point is
// therefore not added again: it is the current last point, or the origin on an empty profile. The
// final sample at t = 1 lands exactly on (radius, height).
Profile& Profile::curve(double c1Radius, double c1Height, double c2Radius, double c2Height, double radius,
                        double height, int steps) {
    const double r0 = points_.empty() ? 0.0 : points_.back().radius;
    const double h0 = points_.empty() ? 0.0 : points_.back().height;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1.0 - t;
        const double w0 = u * u * u;
        const double w1 = 3.0 * u * u * t;
        const double w2 = 3.0 * u * t * t;
        const double w3 = t * t * t;
        to(w0 * r0 + w1 * c1Radius + w2 * c2Radius + w3 * radius,
           w0 * h0 + w1 * c1Height + w2 * c2Height + w3 * height);
    }
    return *this;
}

namespace {

// A normal in the profile plane, split into an outward (radial) component and a vertical
// component.
struct Normal2 {
    double radial;
    double up;
};

// Outward normal of the segment from a to b: its direction turned clockwise.
Normal2 segmentNormal(const Profile::Point& a, const Profile::Point& b) {
    // Example: a segment going straight up (dr = 0, dh > 0) gives (1, 0), pointing outward, and a
    // bottom running outward (dh = 0, dr > 0) gives (0, -1), pointing down.
    const double dr = b.radius - a.radius;
    const double dh = b.height - a.height;
    const double len = std::sqrt(dr * dr + dh * dh);
    return {dh / len, -dr / len};
}

// One ring of vertices; a ring on the axis has one vertex per segment instead,
// placed at the middle of the segment's texture column.
struct Ring {
    // Index of the ring's first vertex in the mesh; the ring's other vertices follow it
    // consecutively.
    int first;
    bool onAxis;
};

} // namespace

MeshBuilder lathe(const Profile& profile, int segments, const AtlasRegion& region) {
    MeshBuilder mesh;
    const std::vector<Profile::Point>& points = profile.points();
    if (points.size() < 2) {
        return mesh;
    }
    const size_t segmentCount = points.size() - 1;
    std::vector<Normal2> normals(segmentCount);
    // arcLength[k] is the distance along the outline from the first point to point k, and it sets
    // the vertical texture coordinate.
    std::vector<double> arcLength(points.size(), 0.0);
    for (size_t k = 0; k < segmentCount; ++k) {
        normals[k] = segmentNormal(points[k], points[k + 1]);
        const double dr = points[k + 1].radius - points[k].radius;
        const double dh = points[k + 1].height - points[k].height;
        arcLength[k + 1] = arcLength[k] + std::sqrt(dr * dr + dh * dh);
    }
    const double total = arcLength.back();
    // Two neighbouring segment normals whose dot product is at least cos 35° make a smooth turn. A
    // 90° corner has a dot product of 0, below about 0.82, and so becomes a crease.
    const double creaseCosine = detCosine(degrees(35.0));

    // Appends one ring for the point with the given normal and returns where the ring starts. t
    // runs from 1 at the first point to 0 at the last. An off-axis ring has segments+1 vertices,
    // and the last one repeats angle 2π with s = 1, so the texture seam gets its own column. With
    // segments = 4, an off-axis ring has columns at 0, 90, 180, 270 and 360°, while an on-axis
    // ring has them at 45, 135, 225 and 315° with s = 0.125 to 0.875.
    auto addRing = [&](size_t pointIndex, Normal2 n) {
        const Profile::Point& p = points[pointIndex];
        const bool onAxis = p.radius < 1e-9;
        Ring ring{static_cast<int>(mesh.vertices().size()), onAxis};
        const double t = 1.0 - arcLength[pointIndex] / total;
        const int columns = onAxis ? segments : segments + 1;
        for (int j = 0; j < columns; ++j) {
            const double column = onAxis ? j + 0.5 : j;
            const double angle = 2.0 * PI * column / segments;
            const double c = detCosine(angle);
            const double s = detSine(angle);
            mesh.addVertex({p.radius * c, p.radius * s, p.height}, {n.radial * c, n.radial * s, n.up},
                           regionPoint(region, column / segments, t));
        }
        return ring;
    };

    // Joins ring lower to ring upper one column at a time. An on-axis ring has one vertex per
    // column, so that band fans into triangles. Two on-axis rings enclose nothing and emit no
    // faces. Index j+1 is only taken from an off-axis ring, which has segments+1 vertices.
    auto addBand = [&](const Ring& lower, const Ring& upper) {
        for (int j = 0; j < segments; ++j) {
            if (lower.onAxis && upper.onAxis) {
                continue;
            }
            if (lower.onAxis) {
                mesh.addTriangle(lower.first + j, upper.first + j + 1, upper.first + j);
            } else if (upper.onAxis) {
                mesh.addTriangle(lower.first + j, lower.first + j + 1, upper.first + j);
            } else {
                mesh.addQuad(lower.first + j, lower.first + j + 1, upper.first + j + 1, upper.first + j);
            }
        }
    };

    // The ring that starts segment k, shared with the end of segment k-1 where the turn is smooth.
    Ring previousEnd{0, false};
    // Each segment k gets a start ring and a new end ring. The start ring is reused from the
    // previous segment's end when the turn at point k is smooth and not marked sharp. The end
    // ring's normal is averaged with the next segment's normal when the turn at point k+1 will be
    // smooth.
    for (size_t k = 0; k < segmentCount; ++k) {
        Ring start{};
        bool shared = false;
        if (k > 0) {
            const double turn = normals[k - 1].radial * normals[k].radial + normals[k - 1].up * normals[k].up;
            // This test repeats the one that chose endNormal in the previous iteration, so a
            // shared ring always carries the averaged normal and both segments shade continuously.
            shared = !points[k].sharp && turn >= creaseCosine;
        }
        start = shared ? previousEnd : addRing(k, normals[k]);
        Normal2 endNormal = normals[k];
        if (k + 1 < segmentCount) {
            const double turn = normals[k].radial * normals[k + 1].radial + normals[k].up * normals[k + 1].up;
            if (!points[k + 1].sharp && turn >= creaseCosine) {
                const double r = normals[k].radial + normals[k + 1].radial;
                const double u = normals[k].up + normals[k + 1].up;
                const double len = std::sqrt(r * r + u * u);
                endNormal = {r / len, u / len};
            }
        }
        const Ring end = addRing(k + 1, endNormal);
        addBand(start, end);
        previousEnd = end;
    }
    return mesh;
}

} // namespace swr::chessgen
