#include "horse_head.h"

#include "trig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace swr::chessgen {
namespace {

struct Point2 {
    double f; // forward
    double u; // up
};

// Counter-clockwise seen from +x (forward to the right, up at the top):
// along the bottom, up the chest into the throat, out along the jaw to the
// muzzle, back over the face to the ear, down the mane.
const Point2 OUTLINE[] = {
    {-0.85, 0.0}, {0.85, 0.0}, {1.0, 0.3}, {1.06, 0.75}, {0.98, 1.2}, {0.75, 1.55},
    {0.62, 1.85}, {0.7, 2.05}, {1.0, 2.05}, {1.4, 1.95}, {1.8, 1.88}, {2.08, 1.95},
    {2.25, 2.15}, {2.32, 2.45}, {2.25, 2.75}, {2.05, 2.95}, {1.7, 3.2}, {1.32, 3.55},
    {1.05, 3.85}, {0.92, 4.1}, {0.9, 4.5}, {0.76, 4.88}, {0.55, 4.45}, {0.3, 4.32},
    {-0.05, 4.18}, {-0.42, 3.9}, {-0.72, 3.45}, {-0.92, 2.85}, {-1.02, 2.15}, {-1.05, 1.45},
    {-1.0, 0.8}, {-0.92, 0.3},
};
constexpr size_t OUTLINE_SIZE = sizeof(OUTLINE) / sizeof(OUTLINE[0]);

constexpr double BEVEL = 0.12;

double smoothStep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Half the thickness: a broad neck, a narrower head, a slimmer muzzle and ears.
double halfThickness(double f, double u) {
    const double neck = 0.62 - 0.12 * smoothStep(0.5, 3.6, u);
    const double muzzle = 1.0 - 0.22 * smoothStep(1.0, 2.2, f);
    const double ears = 1.0 - 0.4 * smoothStep(4.05, 4.6, u);
    return neck * muzzle * ears;
}

// Outward normal of the side surface x = halfThickness(f, u) in (x, y = f, z = u).
Vec3d sideNormal(double f, double u, double side) {
    const double h = 1e-4;
    const double df = (halfThickness(f + h, u) - halfThickness(f - h, u)) / (2.0 * h);
    const double du = (halfThickness(f, u + h) - halfThickness(f, u - h)) / (2.0 * h);
    return normalized({side, -df, -du});
}

Point2 edgeNormal(const Point2& a, const Point2& b) {
    const double df = b.f - a.f;
    const double du = b.u - a.u;
    const double len = std::sqrt(df * df + du * du);
    return {du / len, -df / len};
}

double cross2(const Point2& o, const Point2& a, const Point2& b) {
    return (a.f - o.f) * (b.u - o.u) - (a.u - o.u) * (b.f - o.f);
}

bool insideTriangle(const Point2& p, const Point2& a, const Point2& b, const Point2& c) {
    return cross2(a, b, p) >= 0.0 && cross2(b, c, p) >= 0.0 && cross2(c, a, p) >= 0.0;
}

// Ear clipping of a simple counter-clockwise polygon.
std::vector<std::array<int, 3>> triangulate(const std::vector<Point2>& polygon) {
    std::vector<int> remaining(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i) {
        remaining[i] = static_cast<int>(i);
    }
    std::vector<std::array<int, 3>> result;
    while (remaining.size() > 3) {
        bool clipped = false;
        const size_t n = remaining.size();
        for (size_t i = 0; i < n && !clipped; ++i) {
            const int ia = remaining[(i + n - 1) % n];
            const int ib = remaining[i];
            const int ic = remaining[(i + 1) % n];
            const Point2& a = polygon[static_cast<size_t>(ia)];
            const Point2& b = polygon[static_cast<size_t>(ib)];
            const Point2& c = polygon[static_cast<size_t>(ic)];
            if (cross2(a, b, c) <= 1e-12) {
                continue;
            }
            bool blocked = false;
            for (int other : remaining) {
                if (other != ia && other != ib && other != ic &&
                    insideTriangle(polygon[static_cast<size_t>(other)], a, b, c)) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked) {
                result.push_back({ia, ib, ic});
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
            }
        }
        if (!clipped) {
            break; // not simple; leave the rest open rather than loop forever
        }
    }
    if (remaining.size() == 3) {
        result.push_back({remaining[0], remaining[1], remaining[2]});
    }
    return result;
}

// The outline moved inwards by the bevel width (mitred, with the mitre capped at
// sharp tips so the ear does not shoot through itself). edgeNormals[i] belongs to edge i -> i+1.
std::vector<Point2> insetOutline(const std::vector<Point2>& edgeNormals) {
    const size_t n = OUTLINE_SIZE;
    std::vector<Point2> inset(n);
    for (size_t i = 0; i < n; ++i) {
        const Point2& before = edgeNormals[(i + n - 1) % n];
        const Point2& after = edgeNormals[i];
        const double sf = before.f + after.f;
        const double su = before.u + after.u;
        const double scale = BEVEL / std::max(1.0 + before.f * after.f + before.u * after.u, 0.3);
        inset[i] = {OUTLINE[i].f - sf * scale, OUTLINE[i].u - su * scale};
    }
    return inset;
}

// The two flat sides, on the inset outline.
void addSides(MeshBuilder& mesh, const std::vector<Point2>& inset, const AtlasRegion& finish) {
    const std::vector<std::array<int, 3>> triangles = triangulate(inset);
    for (double side : {1.0, -1.0}) {
        const int first = static_cast<int>(mesh.vertices().size());
        for (const Point2& p : inset) {
            mesh.addVertex({side * halfThickness(p.f, p.u), p.f, p.u}, sideNormal(p.f, p.u, side),
                           regionPoint(finish, (p.f + 1.3) / 3.6, 1.0 - p.u / 4.9));
        }
        for (const auto& t : triangles) {
            if (side > 0.0) {
                mesh.addTriangle(first + t[0], first + t[1], first + t[2]);
            } else {
                mesh.addTriangle(first + t[2], first + t[1], first + t[0]);
            }
        }
    }
}

// Wall normal at a corner of an edge: shared with the neighbouring edge where the
// outline turns by less than about 40 degrees, the edge's own where it is sharper.
Point2 cornerNormal(const Point2& edge, const Point2& neighbour) {
    const double turn = edge.f * neighbour.f + edge.u * neighbour.u;
    if (turn < detCosine(degrees(40.0))) {
        return edge;
    }
    const double f = edge.f + neighbour.f;
    const double u = edge.u + neighbour.u;
    const double len = std::sqrt(f * f + u * u);
    return Point2{f / len, u / len};
}

// One row of an edge strip, across from the -x side to the +x side; [k] is the
// start (0) or the end (1) of the edge.
struct RimRow {
    Point2 at[2];
    double x[2];
    Vec3d normal[2];
    double t;
};

// Around the edge of one outline edge: bevel, wall, bevel, each strip with its
// own vertices (the bevels take a 45-degree normal, the wall the outline's).
void addRimEdge(MeshBuilder& mesh, size_t i, const std::vector<Point2>& edgeNormals,
                const std::vector<Point2>& inset, double s0, double s1, const AtlasRegion& finish) {
    const size_t n = OUTLINE_SIZE;
    const size_t j = (i + 1) % n;
    const Point2 walls[2] = {cornerNormal(edgeNormals[i], edgeNormals[(i + n - 1) % n]),
                             cornerNormal(edgeNormals[i], edgeNormals[j])};
    RimRow rows[4];
    for (int k = 0; k < 2; ++k) {
        const size_t c = k == 0 ? i : j;
        const Point2& o = OUTLINE[c];
        const Point2& q = inset[c];
        const double half = halfThickness(o.f, o.u);
        const Vec3d wall(0.0, walls[k].f, walls[k].u);
        rows[0].at[k] = q;
        rows[0].x[k] = -halfThickness(q.f, q.u);
        rows[0].normal[k] = normalized(wall + Vec3d(-1.0, 0.0, 0.0));
        rows[1].at[k] = o;
        rows[1].x[k] = -(half - BEVEL);
        rows[1].normal[k] = wall;
        rows[2].at[k] = o;
        rows[2].x[k] = half - BEVEL;
        rows[2].normal[k] = wall;
        rows[3].at[k] = q;
        rows[3].x[k] = halfThickness(q.f, q.u);
        rows[3].normal[k] = normalized(wall + Vec3d(1.0, 0.0, 0.0));
    }
    rows[0].t = 0.7;
    rows[1].t = 0.6;
    rows[2].t = 0.4;
    rows[3].t = 0.3;
    for (int r = 0; r < 3; ++r) {
        const RimRow& lo = rows[r];
        const RimRow& hi = rows[r + 1];
        const RimRow& shade = r == 0 ? rows[0] : (r == 1 ? rows[1] : rows[3]);
        const int a = mesh.addVertex({lo.x[0], lo.at[0].f, lo.at[0].u}, shade.normal[0],
                                     regionPoint(finish, s0, lo.t));
        const int b = mesh.addVertex({lo.x[1], lo.at[1].f, lo.at[1].u}, shade.normal[1],
                                     regionPoint(finish, s1, lo.t));
        const int c = mesh.addVertex({hi.x[1], hi.at[1].f, hi.at[1].u}, shade.normal[1],
                                     regionPoint(finish, s1, hi.t));
        const int d = mesh.addVertex({hi.x[0], hi.at[0].f, hi.at[0].u}, shade.normal[0],
                                     regionPoint(finish, s0, hi.t));
        mesh.addQuad(a, b, c, d);
    }
}

} // namespace

MeshBuilder horseHead(const AtlasRegion& finish) {
    const size_t n = OUTLINE_SIZE;
    std::vector<Point2> edgeNormals(n);
    for (size_t i = 0; i < n; ++i) {
        edgeNormals[i] = edgeNormal(OUTLINE[i], OUTLINE[(i + 1) % n]);
    }
    const std::vector<Point2> inset = insetOutline(edgeNormals);
    MeshBuilder mesh;
    addSides(mesh, inset, finish);
    // The wood runs around the rim, 16 units of outline across the region.
    double travelled = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double df = OUTLINE[j].f - OUTLINE[i].f;
        const double du = OUTLINE[j].u - OUTLINE[i].u;
        const double edgeLength = std::sqrt(df * df + du * du);
        addRimEdge(mesh, i, edgeNormals, inset, travelled / 16.0, (travelled + edgeLength) / 16.0, finish);
        travelled += edgeLength;
    }
    return mesh;
}

} // namespace swr::chessgen
