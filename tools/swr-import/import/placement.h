#pragma once
// Where a converted model ends up: an affine map from the source's coordinates to the
// coordinates the model has once loaded (before the scene moves it).
//
// The demo scene moves a loaded model by -25 on x, turns it by -90 degrees about x and looks
// at it from -z with y up. A loaded point (x, y, z) thus appears at (x - 25, z, -y) in the
// world: its +z axis points up on screen and its +y axis toward the viewer. Fitting maps a
// y-up, right-handed source (front facing +z) to that: source (x, y, z) becomes loaded
// (x, z, y), scaled and moved so that the model stands centred on the turning axis. That map
// is a mirror, which is what turns the right-handed source into the renderer's left-handed
// world without showing it mirrored.
#include <string>
#include <vector>

#include "import/source_model.h"

namespace swr::import {

// Which source axis points up.
enum class UpAxis { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ };

// Reads "+x", "-x", "+y", "-y", "+z" or "-z" (a missing sign means +); false for anything else.
bool parseUpAxis(const std::string& text, UpAxis& axis);

// How the source is stood up: which axis is up, and a turn about it, in degrees, anticlockwise
// seen from above, applied after the up axis is stood up.
struct Orientation {
    UpAxis up = UpAxis::PlusY;
    double turnDegrees = 0.0;
};

// A fitted model is FIT_HEIGHT world units tall, or smaller where that is needed for all of it
// to stay in view of the demo camera (FIT_EYE_DISTANCE from the turning axis, vertical field
// of view 2 * atan(FIT_TAN_HALF_FOV), width FIT_ASPECT times the height) while it turns: a cube
// ends up about 30 units tall, a long flat model smaller still. FIT_MARGIN keeps it off the
// frame's edges.
constexpr double FIT_HEIGHT = 40.0;
constexpr double FIT_EYE_DISTANCE = 60.0;
constexpr double FIT_TAN_HALF_FOV = 0.41421356237309503; // tan(pi / 8)
constexpr double FIT_ASPECT = 320.0 / 200.0;
constexpr double FIT_MARGIN = 0.95;
// The loaded x that the scene moves to the turning axis.
constexpr double FIT_CENTER_X = 25.0;

struct Placement {
    // loaded = linear * source + offset, with linear[row][column].
    double linear[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    double offset[3] = {0.0, 0.0, 0.0};

    Vec3 applyToPoint(const Vec3& p) const;
    // Normals keep their length when the map is the identity and are normalised otherwise
    // (the fitted map is a rotation or mirror times a uniform scale).
    Vec3 applyToNormal(const Vec3& n) const;
    bool isIdentity() const;
    // True when the map turns the handedness over, so triangles need the other corner order
    // to keep facing outward.
    bool mirrors() const;
};

// Keeps the source coordinates, only turned so that the chosen up axis becomes +y (a right-handed,
// y-up frame like the source's own), then turned about it. The default orientation keeps them
// exactly as they are.
Placement keepCoordinates(const Orientation& orientation = Orientation());

// Centres the model's bounding box on the scene's turning axis, scales it to FIT_HEIGHT (or
// less, see above) and turns the up axis up and the source's front toward the viewer. The front
// is +z for +y up, -y for +z up, -z for -y up, +y for -z up, and +z for a source lying on its
// side (x up either way); the turn then brings another side to the front.
Placement fitToScene(const std::vector<SourceMesh>& meshes, const Orientation& orientation = Orientation());

} // namespace swr::import
