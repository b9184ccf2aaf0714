#include "import/placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace swr::import {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

Matrix3 multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                out[r][c] += a[r][k] * b[k][c];
            }
        }
    }
    return out;
}

// The rotation that turns the chosen up axis into +y, with the front (see fitToScene) on +z.
Matrix3 standUp(UpAxis up)
{
    switch (up) {
    case UpAxis::PlusX:
        return {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    case UpAxis::MinusX:
        return {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    case UpAxis::PlusY:
        break;
    case UpAxis::MinusY:
        return {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    case UpAxis::PlusZ:
        return {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    case UpAxis::MinusZ:
        return {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
    }
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

// sin and cos of a turn in degrees, exact for quarter turns.
void turnSinCos(double degrees, double& sine, double& cosine)
{
    const double quarters = degrees / 90.0;
    if (quarters == std::floor(quarters) && std::abs(quarters) < 1e9) {
        const long long q = static_cast<long long>(quarters) % 4;
        const int k = static_cast<int>(q < 0 ? q + 4 : q);
        const double sines[4] = {0.0, 1.0, 0.0, -1.0};
        sine = sines[k];
        cosine = sines[(k + 1) % 4];
        return;
    }
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    sine = std::sin(radians);
    cosine = std::cos(radians);
}

// Source coordinates to a right-handed y-up frame with the front on +z.
Matrix3 orientationMatrix(const Orientation& orientation)
{
    double sine = 0.0;
    double cosine = 1.0;
    turnSinCos(orientation.turnDegrees, sine, cosine);
    // Anticlockwise seen from above (+y): +z turns toward +x.
    const Matrix3 turn = {{{cosine, 0, sine}, {0, 1, 0}, {-sine, 0, cosine}}};
    return multiply(turn, standUp(orientation.up));
}

Vec3 rotate(const Matrix3& m, const Vec3& v)
{
    return Vec3(static_cast<float>(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z),
                static_cast<float>(m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z),
                static_cast<float>(m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z));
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

bool parseUpAxis(const std::string& text, UpAxis& axis)
{
    const std::string signedText = text.size() == 1 ? "+" + text : text;
    const char* names[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
    const UpAxis axes[] = {UpAxis::PlusX, UpAxis::MinusX, UpAxis::PlusY, UpAxis::MinusY, UpAxis::PlusZ, UpAxis::MinusZ};
    for (size_t i = 0; i < 6; ++i) {
        if (signedText == names[i]) {
            axis = axes[i];
            return true;
        }
    }
    return false;
}

Placement keepCoordinates(const Orientation& orientation)
{
    const Matrix3 m = orientationMatrix(orientation);
    Placement placement;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            placement.linear[r][c] = m[r][c];
        }
    }
    return placement;
}

Placement fitToScene(const std::vector<SourceMesh>& meshes, const Orientation& orientation)
{
    // Bounds and reach are measured in the stood-up frame: y up, x across, z toward the viewer.
    const Matrix3 stand = orientationMatrix(orientation);
    double low[3];
    double high[3];
    std::fill(low, low + 3, std::numeric_limits<double>::infinity());
    std::fill(high, high + 3, -std::numeric_limits<double>::infinity());
    for (const SourceMesh& mesh : meshes) {
        for (const Vertex& vertex : mesh.vertices) {
            const Vec3 p = rotate(stand, vertex.position);
            for (int axis = 0; axis < 3; ++axis) {
                const double value = coordinate(p, axis);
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
    double radiusSquared = 0.0;
    for (const SourceMesh& mesh : meshes) {
        for (const Vertex& vertex : mesh.vertices) {
            const Vec3 p = rotate(stand, vertex.position);
            const double a = p.x - center[0];
            const double b = p.z - center[2];
            radiusSquared = std::max(radiusSquared, a * a + b * b);
        }
    }
    const double scale = fitScale(high[1] - low[1], std::sqrt(radiusSquared));
    // Stood up (x, y, z) is loaded (x, z, y), scaled and centred.
    const int loadedFrom[3] = {0, 2, 1};
    Placement placement;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            placement.linear[r][c] = scale * stand[static_cast<size_t>(loadedFrom[r])][static_cast<size_t>(c)];
        }
        placement.offset[r] = -scale * center[loadedFrom[r]];
    }
    placement.offset[0] += FIT_CENTER_X;
    return placement;
}

} // namespace swr::import
