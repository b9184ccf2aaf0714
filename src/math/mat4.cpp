/*
 * Row-major 4x4 matrices for row vectors. The file provides builders for transforms, views and
 * projections, matrix arithmetic, and inversion and determinant by elimination with partial
 * pivoting. The helpers in the anonymous namespace act on whole rows through at(r, c). invert and
 * determinant share pivotRow and addScaledRow; invert also repeats each row operation on an
 * identity matrix, which turns that matrix into the inverse.
 */
#include "math/mat4.h"

#include <utility>

namespace swr {
namespace {

Mat4 fromRows(const Vec4& r0, const Vec4& r1, const Vec4& r2, const Vec4& r3) {
    Mat4 a;
    a.setRow(0, r0);
    a.setRow(1, r1);
    a.setRow(2, r2);
    a.setRow(3, r3);
    return a;
}

// Needed because default construction leaves the elements uninitialised; builders start from zero
// and set only the entries that are not zero.
Mat4 zero() {
    Mat4 a;
    for (float& e : a.m) {
        e = 0.0f;
    }
    return a;
}

// Row among p..3 with the largest |M(r, p)|; a later row wins only when strictly larger.
int pivotRow(const Mat4& a, int p) {
    // For example, with 0.5 at row p and -3, 3 below it, row p+1 wins, because |3| is not strictly
    // larger than |-3|.
    int best = p;
    float bestMagnitude = absValue(a.at(p, p));
    for (int r = p + 1; r < 4; ++r) {
        const float magnitude = absValue(a.at(r, p));
        if (magnitude > bestMagnitude) {
            best = r;
            bestMagnitude = magnitude;
        }
    }
    return best;
}

void swapRows(Mat4& a, int r0, int r1) {
    for (int c = 0; c < 4; ++c) {
        std::swap(a.at(r0, c), a.at(r1, c));
    }
}

// row r += g * row p
void addScaledRow(Mat4& a, int r, int p, float g) {
    for (int c = 0; c < 4; ++c) {
        a.at(r, c) = a.at(r, c) + g * a.at(p, c);
    }
}

Mat4 lookAt(const Vec3& eye, const Vec3& zaxis, const Vec3& up) {
    // x is perpendicular to up and to the view direction. y = cross(z, x) needs no normalising
    // when z is unit length, since z and x are then unit and perpendicular.
    const Vec3 xaxis = normalize(cross(up, zaxis));
    const Vec3 yaxis = cross(zaxis, xaxis);
    // The basis vectors become columns, the transpose of the camera rotation, and row 3 moves the
    // eye to the origin: eye times this matrix gives dot(eye, x) - dot(eye, x) = 0 in each
    // coordinate.
    return fromRows(Vec4(xaxis.x, yaxis.x, zaxis.x, 0.0f),
                    Vec4(xaxis.y, yaxis.y, zaxis.y, 0.0f),
                    Vec4(xaxis.z, yaxis.z, zaxis.z, 0.0f),
                    Vec4(-dot(eye, xaxis), -dot(eye, yaxis), -dot(eye, zaxis), 1.0f));
}

} // namespace

void Mat4::transpose() {
    // All four columns are read before any row is written; writing row 0 first would overwrite the
    // first element of columns 1 to 3.
    const Vec4 c0 = column(0);
    const Vec4 c1 = column(1);
    const Vec4 c2 = column(2);
    const Vec4 c3 = column(3);
    setRow(0, c0);
    setRow(1, c1);
    setRow(2, c2);
    setRow(3, c3);
}

bool Mat4::invert() {
    // Reduce a copy so that a singular matrix is left untouched.
    Mat4 a = *this;
    // work starts as the identity and receives the same swaps, scalings and additions as a; once a
    // has become the identity, work holds the inverse.
    Mat4 work = identity();
    for (int p = 0; p < 4; ++p) {
        const int q = pivotRow(a, p);
        // Even the largest candidate in column p is near zero, so no row can clear that column.
        if (isNearZero(a.at(q, p))) {
            return false;
        }
        if (q != p) {
            swapRows(a, p, q);
            swapRows(work, p, q);
        }
        // Dividing row p by its pivot sets a(p, p) to 1. Each other row r, above and below, is
        // then cleared by adding -a(r, p) times row p.
        const float f = 1.0f / a.at(p, p);
        for (int c = 0; c < 4; ++c) {
            a.at(p, c) *= f;
            work.at(p, c) *= f;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == p) {
                continue;
            }
            // For example, a(r, p) = 4 gives g = -4, and adding -4 times row p, whose pivot is now
            // 1, sets a(r, p) to 0.
            const float g = -a.at(r, p);
            addScaledRow(a, r, p, g);
            addScaledRow(work, r, p, g);
        }
    }
    *this = work;
    return true;
}

float Mat4::determinant() const {
    Mat4 a = *this;
    // Each row swap flips the determinant's sign; adding a multiple of one row to another leaves
    // the determinant unchanged.
    float sign = 1.0f;
    for (int p = 0; p < 4; ++p) {
        const int q = pivotRow(a, p);
        if (isNearZero(a.at(q, p))) {
            return 0.0f;
        }
        if (q != p) {
            swapRows(a, p, q);
            sign = -sign;
        }
        // Only rows below p are cleared, which leaves an upper triangular matrix; its diagonal
        // product, times the sign, is the determinant.
        for (int r = p + 1; r < 4; ++r) {
            const float f = -a.at(r, p) / a.at(p, p);
            addScaledRow(a, r, p, f);
        }
    }
    return sign * (a.at(0, 0) * a.at(1, 1) * a.at(2, 2) * a.at(3, 3));
}

Mat4 identity() {
    return fromRows(Vec4(1.0f, 0.0f, 0.0f, 0.0f),
                    Vec4(0.0f, 1.0f, 0.0f, 0.0f),
                    Vec4(0.0f, 0.0f, 1.0f, 0.0f),
                    Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 translation(const Vec3& t) {
    // For example, the point (1, 2, 3) with w = 1 picks up row 3 and becomes (11, 2, 3) under
    // translation((10, 0, 0)).
    return fromRows(Vec4(1.0f, 0.0f, 0.0f, 0.0f),
                    Vec4(0.0f, 1.0f, 0.0f, 0.0f),
                    Vec4(0.0f, 0.0f, 1.0f, 0.0f),
                    Vec4(t.x, t.y, t.z, 1.0f));
}

Mat4 scaling(const Vec3& s) {
    return fromRows(Vec4(s.x, 0.0f, 0.0f, 0.0f),
                    Vec4(0.0f, s.y, 0.0f, 0.0f),
                    Vec4(0.0f, 0.0f, s.z, 0.0f),
                    Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 rotationX(float angle) {
    const float c = cosine(angle);
    const float s = sine(angle);
    return fromRows(Vec4(1.0f, 0.0f, 0.0f, 0.0f),
                    Vec4(0.0f, c, s, 0.0f),
                    Vec4(0.0f, -s, c, 0.0f),
                    Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 rotationY(float angle) {
    const float c = cosine(angle);
    const float s = sine(angle);
    return fromRows(Vec4(c, 0.0f, -s, 0.0f),
                    Vec4(0.0f, 1.0f, 0.0f, 0.0f),
                    Vec4(s, 0.0f, c, 0.0f),
                    Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 rotationZ(float angle) {
    const float c = cosine(angle);
    const float s = sine(angle);
    // At 90 degrees c is 0 and s is 1, so (1, 0, 0) times this matrix is row 0, (0, 1, 0): x turns
    // into y.
    return fromRows(Vec4(c, s, 0.0f, 0.0f),
                    Vec4(-s, c, 0.0f, 0.0f),
                    Vec4(0.0f, 0.0f, 1.0f, 0.0f),
                    Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 rotationYawPitchRoll(float yaw, float pitch, float roll) {
    const float cy = cosine(yaw);
    const float sy = sine(yaw);
    const float cp = cosine(pitch);
    const float sp = sine(pitch);
    const float cr = cosine(roll);
    const float sr = sine(roll);
    return fromRows(Vec4(cy * cr + sy * sp * sr, cp * sr, -sy * cr + cy * sp * sr, 0.0f),
                    Vec4(-cy * sr + sy * sp * cr, cp * cr, sy * sr + cy * sp * cr, 0.0f),
                    Vec4(sy * cp, -sp, cy * cp, 0.0f),
                    Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 rotationAxis(const Vec3& axis, float angle) {
    const float c = cosine(angle);
    const float s = sine(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const float xx = x * x;
    const float xy = x * y;
    const float xz = x * z;
    const float yy = y * y;
    const float yz = y * z;
    const float zz = z * z;
    const float sx = s * x;
    const float sy = s * y;
    const float sz = s * z;
    // This is the axis-angle rotation in its row-vector form, so the sine terms sit transposed
    // relative to the column-vector layout; the axis must already be unit length.
    return fromRows(Vec4(t * xx + c, t * xy + sz, t * xz - sy, 0.0f),
                    Vec4(t * xy - sz, t * yy + c, t * yz + sx, 0.0f),
                    Vec4(t * xz + sy, t * yz - sx, t * zz + c, 0.0f),
                    Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 lookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    return lookAt(eye, normalize(at - eye), up);
}

Mat4 lookAtRH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    return lookAt(eye, normalize(eye - at), up);
}

Mat4 crossProductMatrix(const Vec3& v) {
    // For example, with v = (0, 1, 0), u = (1, 0, 0) picks row 0, (0, 0, 1), which is cross(x, y)
    // = z.
    return fromRows(Vec4(0.0f, -v.z, v.y, 0.0f),
                    Vec4(v.z, 0.0f, -v.x, 0.0f),
                    Vec4(-v.y, v.x, 0.0f, 0.0f),
                    Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

Mat4 orthoLH(float w, float h, float zn, float zf) {
    Mat4 a = zero();
    // For example, zn 1 and zf 11 give m[10] = 0.1 and m[14] = -0.1, so z 1 maps to depth 0 and z
    // 11 to depth 1.
    a.m[0] = 2.0f / w;
    a.m[5] = 2.0f / h;
    a.m[10] = 1.0f / (zf - zn);
    a.m[14] = zn / (zn - zf);
    a.m[15] = 1.0f;
    return a;
}

Mat4 orthoOffCenter(float left, float top, float right, float bottom, float zn, float zf) {
    Mat4 a = zero();
    // x from left to right maps to -1..1 and y from bottom to top to -1..1. For example, with left
    // 0 and right 4, x 0 gives 0 * 0.5 - 1 = -1 and x 4 gives 1.
    a.m[0] = 2.0f / (right - left);
    a.m[5] = 2.0f / (top - bottom);
    a.m[10] = 1.0f / (zn - zf);
    a.m[12] = (left + right) / (left - right);
    a.m[13] = (top + bottom) / (bottom - top);
    a.m[14] = zn / (zn - zf);
    a.m[15] = 1.0f;
    return a;
}

Mat4 perspectiveLH(float aspect, float fovY, float zn, float zf) {
    const float ys = 1.0f / tangent(fovY * 0.5f);
    Mat4 a = zero();
    a.m[0] = ys * aspect;
    a.m[5] = ys;
    // m[11] = 1 makes w equal the view z, so dividing by w maps z = zn to 0 and z = zf to 1. For
    // example, with zn 1 and zf 3: z 1 gives (1.5 - 1.5) / 1 = 0 and z 3 gives (4.5 - 1.5) / 3 =
    // 1.
    a.m[10] = zf / (zf - zn);
    a.m[11] = 1.0f;
    a.m[14] = -zn * zf / (zf - zn);
    a.m[15] = 0.0f;
    return a;
}

Mat4 perspectiveRH(float aspect, float fovY, float zn, float zf) {
    const float ys = 1.0f / tangent(fovY * 0.5f);
    Mat4 a = zero();
    a.m[0] = ys * aspect;
    a.m[5] = ys;
    // m[11] = -1 makes w = -z, so after the divide z = -zn maps to -1 and z = -zf to 1.
    a.m[10] = -(zf + zn) / (zf - zn);
    a.m[11] = -1.0f;
    a.m[14] = (-2.0f * zf * zn) / (zf - zn);
    a.m[15] = 0.0f;
    return a;
}

Mat4 viewportMatrix(float w, float h) {
    Mat4 a = zero();
    // For example, at 640 by 480, clip (-1, 1) becomes pixel (0, 0) and clip (1, -1) becomes pixel
    // (640, 480).
    a.m[0] = w / 2.0f;
    a.m[5] = -h / 2.0f;
    a.m[10] = 1.0f;
    a.m[12] = w / 2.0f;
    a.m[13] = h / 2.0f;
    a.m[15] = 1.0f;
    return a;
}

Mat4 transposed(const Mat4& a) {
    Mat4 r = a;
    r.transpose();
    return r;
}

bool inverse(const Mat4& a, Mat4& out) {
    // r is a separate copy that is written to out only at the end, so out may be the same object
    // as a.
    Mat4 r = a;
    if (!r.invert()) {
        return false;
    }
    out = r;
    return true;
}

float determinant(const Mat4& a) { return a.determinant(); }

Mat4 operator*(const Mat4& a, const Mat4& b) {
    // Copies first, so the result may be written over either operand.
    const Vec4 rows[4] = {a.row(0), a.row(1), a.row(2), a.row(3)};
    const Vec4 columns[4] = {b.column(0), b.column(1), b.column(2), b.column(3)};
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Entry (i, j) is row i of a dotted with column j of b.
            r.at(i, j) = dot(rows[i], columns[j]);
        }
    }
    return r;
}

Mat4 operator*(const Mat4& a, float s) {
    Mat4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = a.m[i] * s;
    }
    return r;
}

Mat4 operator+(const Mat4& a, const Mat4& b) {
    Mat4 r = a;
    r += b;
    return r;
}

} // namespace swr
