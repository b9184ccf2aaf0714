#pragma once

#include "atlas.h"
#include "mesh_builder.h"

#include <vector>

namespace swr::chessgen {

// A turned outline: points (radius, height) from the bottom of the solid to
// its top, with the solid on the left when walking along it (bottom centre
// outwards, up the side, inwards to the top centre).
class Profile {
public:
    struct Point {
        double radius;
        double height;
        bool sharp; // a crease even when the turn is gentle
    };

    Profile& to(double radius, double height, bool sharp = false);
    // Circular arc about (centreRadius, centreHeight), angles in degrees measured
    // from the outward radial direction toward up; both ends are included.
    Profile& arc(double centreRadius, double centreHeight, double arcRadius, double fromDegrees, double toDegrees,
                 int steps);
    // Cubic Bezier from the last point through two control points to the end point.
    Profile& curve(double c1Radius, double c1Height, double c2Radius, double c2Height, double radius, double height,
                   int steps);

    const std::vector<Point>& points() const { return points_; }

private:
    std::vector<Point> points_;
};

// Surface of revolution about the z axis. Turns sharper than about 35 degrees
// (and points marked sharp) get separate rows of vertices so that rims stay crisp;
// everywhere else the normals are shared and the surface shades smoothly.
// The texture wraps once around the region horizontally and runs down it from the top.
MeshBuilder lathe(const Profile& profile, int segments, const AtlasRegion& region);

} // namespace swr::chessgen
