/*
 * Builds each piece type's model in local coordinates, with z up and the foot on z = 0. Most
 * shapes are Profile outlines, walked from the bottom centre out, up and back to the axis, then
 * revolved by lathe. addBase and addCollar append standard runs of points to an outline in
 * progress, so calls must follow the piece from the bottom upward. Parts that are not round are
 * added to the lathe mesh directly: boxes, quad-built merlons, appended lathe spikes and balls, a
 * convex cut, and the horse head. buildPiece picks the builder by kind.
 */
#include "pieces.h"

#include "horse_head.h"
#include "lathe.h"
#include "trig.h"

namespace swr::chessgen {
namespace {

constexpr int PAWN_SEGMENTS = 32;
constexpr int PIECE_SEGMENTS = 40;
constexpr int SMALL_SEGMENTS = 16;

// The turned foot shared by all pieces: plinth, a large roll, a bead and a cove
// rising into a stem of the given radius and height.
void addBase(Profile& p, double r, double stemRadius, double stemHeight) {
    // With r = 1.3 the plinth reaches radius 1.3 at height 0.143 and steps in to 1.092. The roll
    // is a half circle of radius 0.208 centred at height 0.351, bulging back out to 1.3. Each
    // arc's first sample equals the sharp point placed just before it, so to() merges them and the
    // step-in keeps its sharp flag.
    p.to(0.0, 0.0).to(r, 0.0).to(r, 0.11 * r);
    p.to(0.84 * r, 0.11 * r, true).arc(0.84 * r, 0.27 * r, 0.16 * r, -90.0, 90.0, 5);
    p.to(0.76 * r, 0.43 * r, true).arc(0.76 * r, 0.48 * r, 0.05 * r, -90.0, 90.0, 2);
    p.curve(0.6 * r, 0.54 * r, stemRadius, 0.58 * r, stemRadius, stemHeight, 3);
}

// A collar ring: out from the stem, round rim, back in.
void addCollar(Profile& p, double innerRadius, double outerRadius, double thickness, int steps) {
    // Begins 0.02 above the current top, so the step out is a short slant. The rim is a half
    // circle whose diameter is thickness, and the return lands 0.02 above the rim's top. Example:
    // thickness 0.2 from h = 2.3 puts the rim at 2.32–2.52 and ends at 2.54.
    const double h = p.points().back().height;
    const double half = thickness / 2.0;
    p.to(outerRadius, h + 0.02, true).arc(outerRadius, h + 0.02 + half, half, -90.0, 90.0, steps);
    p.to(innerRadius, h + thickness + 0.04, true);
}

// Sphere centred at height centreHeight, as a closed lathe.
MeshBuilder ball(double centreHeight, double radius, int segments, int steps, const AtlasRegion& finish) {
    Profile p;
    // An arc from -90 to 90 about a centre on the axis starts and ends at radius zero, so both end
    // rings lie on the axis and close as fans.
    p.arc(0.0, centreHeight, radius, -90.0, 90.0, steps);
    return lathe(p, segments, finish);
}

MeshBuilder pawn(const AtlasRegion& finish) {
    Profile p;
    addBase(p, 1.3, 0.5, 1.05);
    p.curve(0.45, 1.5, 0.4, 1.9, 0.38, 2.3, 2);
    addCollar(p, 0.36, 0.74, 0.2, 3);
    // The head: a ball meeting the neck at radius 0.36.
    p.arc(0.0, 3.5, 0.88, -66.0, 90.0, 8);
    return lathe(p, PAWN_SEGMENTS, finish);
}

// One battlement block standing on the rook's rim between two angles.
void addMerlon(MeshBuilder& mesh, double inner, double outer, double bottom, double top, double from, double to,
               int steps, const AtlasRegion& finish) {
    auto at = [](double radius, double angle, double height) {
        return Vec3d(radius * detCosine(angle), radius * detSine(angle), height);
    };
    auto radial = [](double angle) { return Vec3d(detCosine(angle), detSine(angle), 0.0); };
    // u follows the angle as a fraction of a full turn, as lathe maps its columns, so each
    // merlon's texture lines up with the turret below it.
    const double s0 = from / (2.0 * PI);
    const double sSpan = (to - from) / (2.0 * PI);
    for (int i = 0; i < steps; ++i) {
        const double a0 = from + (to - from) * i / steps;
        const double a1 = from + (to - from) * (i + 1) / steps;
        const double u0 = s0 + sSpan * i / steps;
        const double u1 = s0 + sSpan * (i + 1) / steps;
        // Outer face.
        mesh.addQuad({at(outer, a0, bottom), radial(a0), regionPoint(finish, u0, 0.2)},
                     {at(outer, a1, bottom), radial(a1), regionPoint(finish, u1, 0.2)},
                     {at(outer, a1, top), radial(a1), regionPoint(finish, u1, 0.1)},
                     {at(outer, a0, top), radial(a0), regionPoint(finish, u0, 0.1)});
        // Inner face, looking toward the axis.
        mesh.addQuad({at(inner, a1, bottom), -radial(a1), regionPoint(finish, u1, 0.5)},
                     {at(inner, a0, bottom), -radial(a0), regionPoint(finish, u0, 0.5)},
                     {at(inner, a0, top), -radial(a0), regionPoint(finish, u0, 0.4)},
                     {at(inner, a1, top), -radial(a1), regionPoint(finish, u1, 0.4)});
        // Top.
        const Vec3d up(0.0, 0.0, 1.0);
        mesh.addQuad({at(inner, a0, top), up, regionPoint(finish, u0, 0.35)},
                     {at(outer, a0, top), up, regionPoint(finish, u0, 0.25)},
                     {at(outer, a1, top), up, regionPoint(finish, u1, 0.25)},
                     {at(inner, a1, top), up, regionPoint(finish, u1, 0.35)});
    }
    // The two cut ends face along the circle, away from the block.
    const Vec3d startNormal(detSine(from), -detCosine(from), 0.0);
    mesh.addQuad({at(inner, from, bottom), startNormal, regionPoint(finish, s0, 0.7)},
                 {at(outer, from, bottom), startNormal, regionPoint(finish, s0 + 0.03, 0.7)},
                 {at(outer, from, top), startNormal, regionPoint(finish, s0 + 0.03, 0.6)},
                 {at(inner, from, top), startNormal, regionPoint(finish, s0, 0.6)});
    const Vec3d endNormal(-detSine(to), detCosine(to), 0.0);
    mesh.addQuad({at(outer, to, bottom), endNormal, regionPoint(finish, s0, 0.8)},
                 {at(inner, to, bottom), endNormal, regionPoint(finish, s0 + 0.03, 0.8)},
                 {at(inner, to, top), endNormal, regionPoint(finish, s0 + 0.03, 0.7)},
                 {at(outer, to, top), endNormal, regionPoint(finish, s0, 0.7)});
}

MeshBuilder rook(const AtlasRegion& finish) {
    const double turretRadius = 1.22;
    const double wellRadius = 0.82;
    const double rimHeight = 4.75;
    Profile p;
    addBase(p, 1.5, 0.95, 1.3);
    p.to(1.0, 3.55);
    addCollar(p, 1.02, 1.13, 0.2, 3);
    p.curve(1.08, 4.05, turretRadius, 4.1, turretRadius, 4.35, 3);
    // At the rim the outline steps in to wellRadius, drops 0.3 and closes to the axis, leaving a
    // recessed floor inside the ring the merlons stand on.
    p.to(turretRadius, rimHeight).to(wellRadius, rimHeight).to(wellRadius, rimHeight - 0.3).to(0.0, rimHeight - 0.3);
    MeshBuilder mesh = lathe(p, PIECE_SEGMENTS, finish);
    const int merlons = 6;
    const double pitch = 2.0 * PI / merlons;
    // pitch is 60°, so each merlon spans 38° between 22° gaps; m = 0 spans 71° to 109°.
    const double gap = degrees(22.0);
    for (int m = 0; m < merlons; ++m) {
        // Centred on the front and back so the gaps frame the turret from the side.
        const double centre = PI / 2.0 + m * pitch;
        addMerlon(mesh, wellRadius, turretRadius, rimHeight, rimHeight + 0.55, centre - (pitch - gap) / 2.0,
                  centre + (pitch - gap) / 2.0, 4, finish);
    }
    return mesh;
}

MeshBuilder bishop(const AtlasRegion& finish, const AtlasRegion& slitFinish) {
    Profile body;
    addBase(body, 1.45, 0.62, 1.2);
    body.curve(0.5, 2.0, 0.42, 2.8, 0.42, 3.6, 3);
    addCollar(body, 0.6, 0.88, 0.2, 3);
    addCollar(body, 0.38, 0.6, 0.16, 2);
    body.to(0.38, 4.25).to(0.0, 4.25);
    MeshBuilder mesh = lathe(body, PIECE_SEGMENTS, finish);

    Profile mitreOutline;
    // The mitre starts at 4.15, below the body's flat top at 4.25, so the two overlap and no gap
    // shows between them.
    mitreOutline.to(0.0, 4.15).to(0.45, 4.15).curve(1.02, 4.4, 1.02, 5.65, 0.0, 6.45, 12);
    MeshBuilder mitre = lathe(mitreOutline, PIECE_SEGMENTS, finish);
    // The slit: a slanted slab cut in from the front, not quite to the back.
    const double slope = degrees(45.0);
    const Vec3d across(detCosine(slope), 0.0, detSine(slope));
    const double centre = dot(across, Vec3d(0.0, 0.0, 5.5));
    const double halfWidth = 0.14;
    // The first two planes keep 3.89 - 0.14 < dot(across, p) < 3.89 + 0.14, a slab 0.28 thick
    // along the 45° direction through height 5.5 on the axis. The third plane limits the cut to y
    // > -0.1. The cut is made on the mitre alone, before it joins the body.
    mitre.removeConvexRegion({{across, centre - halfWidth}, {-across, -(centre + halfWidth)}, {{0.0, 1.0, 0.0}, -0.1}},
                             slitFinish);
    mesh.append(mitre, Placement());
    // The ball's centre sits 0.05 above the mitre's tip at 6.45, so the ball caps the point.
    mesh.append(ball(6.5, 0.2, SMALL_SEGMENTS, 6, finish), Placement());
    return mesh;
}

// Stem, double collar and flaring crown shared by queen and king.
Profile royalBody(double baseRadius, double stemRadius, double neckRadius, double collarHeight,
                  double crownRadius, double crownHeight) {
    Profile p;
    // The stem rises to 0.85 × baseRadius. The outline swells out to the double collar, flares
    // into the crown and ends on a sharp lip 0.14 high at crownRadius, where the queen and king
    // add their own tops.
    addBase(p, baseRadius, stemRadius, 0.85 * baseRadius);
    const double h0 = 0.85 * baseRadius;
    p.curve(stemRadius - 0.12, h0 + 1.1, neckRadius, collarHeight - 1.1, neckRadius, collarHeight, 3);
    addCollar(p, neckRadius + 0.26, neckRadius + 0.5, 0.2, 3);
    addCollar(p, neckRadius, neckRadius + 0.26, 0.16, 2);
    const double h1 = p.points().back().height;
    p.curve(neckRadius + 0.05, h1 + 0.6, crownRadius - 0.2, crownHeight - 0.35, crownRadius, crownHeight, 5);
    p.to(crownRadius, crownHeight + 0.14, true);
    return p;
}

MeshBuilder queen(const AtlasRegion& finish) {
    Profile p = royalBody(1.6, 0.7, 0.45, 4.9, 1.0, 6.75);
    // Steps in from the crown's lip at (1.0, 6.89) to (0.78, 6.92) and domes to the axis at 7.36.
    // The ball's bottom at 7.62 - 0.3 = 7.32 sinks slightly into the dome.
    p.to(0.78, 6.92, true).curve(0.74, 7.2, 0.4, 7.36, 0.0, 7.36, 4);
    MeshBuilder mesh = lathe(p, PIECE_SEGMENTS, finish);
    mesh.append(ball(7.62, 0.3, SMALL_SEGMENTS, 6, finish), Placement());
    // The coronet: small points around the rim, leaning outwards.
    Profile point;
    // A closed cone with a base radius of 0.16 and a height of 0.48.
    point.to(0.0, 0.0).to(0.16, 0.0).to(0.0, 0.48);
    const MeshBuilder spike = lathe(point, 8, finish);
    const int points = 8;
    for (int i = 0; i < points; ++i) {
        // The half-step puts the points at 22.5°, 67.5° and so on. Each sits 0.9 from the axis at
        // height 6.78, just under the lip at 6.89, with its axis tilted outward by 0.3 per unit of
        // height.
        const double angle = 2.0 * PI * (i + 0.5) / points;
        const Vec3d outward(detCosine(angle), detSine(angle), 0.0);
        const Vec3d lean = outward * 0.3 + Vec3d(0.0, 0.0, 1.0);
        mesh.append(spike, Placement::aimed(lean, outward * 0.9 + Vec3d(0.0, 0.0, 6.78)));
    }
    return mesh;
}

MeshBuilder king(const AtlasRegion& finish) {
    Profile p = royalBody(1.65, 0.74, 0.48, 5.3, 0.94, 7.05);
    p.to(0.72, 7.22, true).curve(0.68, 7.45, 0.35, 7.56, 0.0, 7.56, 4);
    MeshBuilder mesh = lathe(p, PIECE_SEGMENTS, finish);
    // The cross faces forward: its arms run across the front.
    const double half = 0.21;
    // The upright is 0.42 square and runs from 7.4, below the dome's top at 7.56, up to 9.0. The
    // arms reach x = ±0.62 between 8.2 and 8.62 and meet the upright's sides at x = ±0.21.
    mesh.addBox({-half, -half, 7.4}, {half, half, 9.0}, finish);
    mesh.addBox({-0.62, -half, 8.2}, {-half, half, 8.62}, finish);
    mesh.addBox({half, -half, 8.2}, {0.62, half, 8.62}, finish);
    return mesh;
}

MeshBuilder knight(const AtlasRegion& finish) {
    Profile p;
    addBase(p, 1.45, 0.98, 0.95);
    // An inner radius of 0 closes the collar onto the axis, giving the base a flat top at 0.95 +
    // 0.22 + 0.04 = 1.21.
    addCollar(p, 0.0, 1.04, 0.22, 3);
    MeshBuilder mesh = lathe(p, PIECE_SEGMENTS, finish);
    // The head's foot at z = 1.0 sinks 0.21 into that top; an angle of 0 leaves it unturned and
    // only moved 0.1 toward -y.
    mesh.append(horseHead(finish), Placement::turned(0.0, {0.0, -0.1, 1.0}));
    return mesh;
}

} // namespace

// Only the bishop takes a second region, which is always atlas::DARK_PIECE for its slit whatever
// finish is passed. A kind the switch does not handle gives an empty mesh.
MeshBuilder buildPiece(PieceKind kind, const AtlasRegion& finish) {
    switch (kind) {
    case PieceKind::Pawn: return pawn(finish);
    case PieceKind::Rook: return rook(finish);
    case PieceKind::Knight: return knight(finish);
    case PieceKind::Bishop: return bishop(finish, atlas::DARK_PIECE);
    case PieceKind::Queen: return queen(finish);
    case PieceKind::King: return king(finish);
    }
    return MeshBuilder();
}

} // namespace swr::chessgen
