#include "import/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace swr::import {

namespace {

// The source axis that becomes loaded y (toward the viewer), with its sign, and the one that
// becomes loaded z (up): a y-up source maps (x, y, z) to (x, z, y), a z-up source to (x, -y, z).
struct Orientation {
    int depthAxis;
    double depthSign;
    int upAxis;
};

Orientation orientationFor(UpAxis up)
{
    if (up == UpAxis::Z) {
        return {1, -1.0, 2};
    }
    return {2, 1.0, 1};
}

double coordinate(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The model, scaled, lies in a vertical cylinder of radius scale * radius and half height
// scale * height / 2 around the turning axis. Seen from the eye, its nearest top edge must stay
// below the top of the frame and its sides inside the frame's sides, whatever the turn.
double fitScale(double height, double radius)
{
    const double tanHalfWidth = FIT_TAN_HALF_FOV * FIT_ASPECT;
    const double sinHalfWidth = tanHalfWidth / std::sqrt(1.0 + tanHalfWidth * tanHalfWidth);
    double scale = std::numeric_limits<double>::infinity();
    if (height > 0.0) {
        scale = FIT_HEIGHT / height;
    }
    const double reach = height / 2.0 + FIT_TAN_HALF_FOV * radius;
    if (reach > 0.0) {
        scale = std::min(scale, FIT_MARGIN * FIT_TAN_HALF_FOV * FIT_EYE_DISTANCE / reach);
    }
    if (radius > 0.0) {
        scale = std::min(scale, FIT_MARGIN * sinHalfWidth * FIT_EYE_DISTANCE / radius);
    }
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

} // namespace

Vec3 Placement::applyToPoint(const Vec3& p) const
{
    double out[3];
    for (int r = 0; r < 3; ++r) {
        out[r] = linear[r][0] * p.x + linear[r][1] * p.y + linear[r][2] * p.z + offset[r];
    }
    return Vec3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
}

Vec3 Placement::applyToNormal(const Vec3& n) const
{
    if (isIdentity()) {
        return n;
    }
    double out[3];
    for (int r = 0; r < 3; ++r) {
        out[r] = linear[r][0] * n.x + linear[r][1] * n.y + linear[r][2] * n.z;
    }
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return n;
    }
    return Vec3(static_cast<float>(out[0] / length), static_cast<float>(out[1] / length),
                static_cast<float>(out[2] / length));
}

bool Placement::isIdentity() const
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (linear[r][c] != (r == c ? 1.0 : 0.0)) {
                return false;
            }
        }
        if (offset[r] != 0.0) {
            return false;
        }
    }
    return true;
}

bool Placement::mirrors() const
{
    const double (&m)[3][3] = linear;
    const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return determinant < 0.0;
}

Placement keepCoordinates()
{
    return Placement();
}

Placement fitToScene(const std::vector<SourceMesh>& meshes, UpAxis up)
{
    const Orientation orientation = orientationFor(up);
    double low[3];
    double high[3];
    std::fill(low, low + 3, std::numeric_limits<double>::infinity());
    std::fill(high, high + 3, -std::numeric_limits<double>::infinity());
    for (const SourceMesh& mesh : meshes) {
        for (const Vertex& vertex : mesh.vertices) {
            for (int axis = 0; axis < 3; ++axis) {
                const double value = coordinate(vertex.position, axis);
                low[axis] = std::min(low[axis], value);
                high[axis] = std::max(high[axis], value);
            }
        }
    }
    if (!(low[0] <= high[0])) {
        return keepCoordinates();
    }
    double center[3];
    for (int axis = 0; axis < 3; ++axis) {
        center[axis] = low[axis] / 2.0 + high[axis] / 2.0;
    }

    // Reach from the vertical axis through the centre, for a model turning about it.
    const int horizontal[2] = {0, orientation.depthAxis};
    double radiusSquared = 0.0;
    for (const SourceMesh& mesh : meshes) {
        for (const Vertex& vertex : mesh.vertices) {
            const double a = coordinate(vertex.position, horizontal[0]) - center[horizontal[0]];
            const double b = coordinate(vertex.position, horizontal[1]) - center[horizontal[1]];
            radiusSquared = std::max(radiusSquared, a * a + b * b);
        }
    }
    const double height = high[orientation.upAxis] - low[orientation.upAxis];
    const double scale = fitScale(height, std::sqrt(radiusSquared));
    Placement placement;
    for (int r = 0; r < 3; ++r) {
        std::fill(placement.linear[r], placement.linear[r] + 3, 0.0);
    }
    placement.linear[0][0] = scale;
    placement.linear[1][orientation.depthAxis] = orientation.depthSign * scale;
    placement.linear[2][orientation.upAxis] = scale;
    placement.offset[0] = FIT_CENTER_X - scale * center[0];
    placement.offset[1] = -orientation.depthSign * scale * center[orientation.depthAxis];
    placement.offset[2] = -scale * center[orientation.upAxis];
    return placement;
}

} // namespace swr::import
