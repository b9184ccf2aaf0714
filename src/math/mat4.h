#pragma once

#include "math/vec.h"

namespace swr {

// 4x4 float matrix, row-major: element (r, c) lives at m[4*r + c].
// Points are row vectors multiplied on the left (v' = v*M), so translation sits
// in row 3 and a product A*B applies A first. Default construction leaves the
// elements uninitialised; every builder writes all sixteen.
struct Mat4 {
    float m[16];

    void setRow(int r, const Vec4& v) {
        m[4 * r] = v.x;
        m[4 * r + 1] = v.y;
        m[4 * r + 2] = v.z;
        m[4 * r + 3] = v.w;
    }
    void setColumn(int c, const Vec4& v) {
        m[c] = v.x;
        m[c + 4] = v.y;
        m[c + 8] = v.z;
        m[c + 12] = v.w;
    }
    Vec4 row(int r) const { return Vec4(m[4 * r], m[4 * r + 1], m[4 * r + 2], m[4 * r + 3]); }
    Vec4 column(int c) const { return Vec4(m[c], m[c + 4], m[c + 8], m[c + 12]); }
    float at(int r, int c) const { return m[4 * r + c]; }
    float& at(int r, int c) { return m[4 * r + c]; }

    void transpose();
    // Gauss-Jordan with partial pivoting. Returns false for a (nearly) singular
    // matrix, which is then left exactly as it was.
    bool invert();
    // Gaussian elimination with partial pivoting on a copy; 0 when a pivot is near zero.
    float determinant() const;

    Mat4& operator+=(const Mat4& b) {
        for (int i = 0; i < 16; ++i) {
            m[i] += b.m[i];
        }
        return *this;
    }
};

Mat4 identity();
Mat4 translation(const Vec3& t);
Mat4 scaling(const Vec3& s);
Mat4 rotationX(float angle);
Mat4 rotationY(float angle);
Mat4 rotationZ(float angle);
// rotationZ(roll) * rotationX(pitch) * rotationY(yaw), written out element by element.
Mat4 rotationYawPitchRoll(float yaw, float pitch, float roll);
// Rotation about axis (expected unit length; not normalised here).
Mat4 rotationAxis(const Vec3& axis, float angle);
// View matrices: the left-handed camera looks along +z, the right-handed along -z.
Mat4 lookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
Mat4 lookAtRH(const Vec3& eye, const Vec3& at, const Vec3& up);
// K with u*K = cross(u, v).
Mat4 crossProductMatrix(const Vec3& v);
Mat4 orthoLH(float w, float h, float zn, float zf);
Mat4 orthoOffCenter(float left, float top, float right, float bottom, float zn, float zf);
// aspect is height / width; fovY the full vertical field of view. Depth 0..1.
Mat4 perspectiveLH(float aspect, float fovY, float zn, float zf);
// Depth -1..1, camera looking along -z.
Mat4 perspectiveRH(float aspect, float fovY, float zn, float zf);
// Clip x, y in [-1, 1] to pixels of a w by h target, rows growing downwards.
Mat4 viewportMatrix(float w, float h);

Mat4 transposed(const Mat4& a);
// Writes out only on success.
bool inverse(const Mat4& a, Mat4& out);
float determinant(const Mat4& a);

Mat4 operator*(const Mat4& a, const Mat4& b);
Mat4 operator*(const Mat4& a, float s);
Mat4 operator+(const Mat4& a, const Mat4& b);

// v*M; component c is the dot product of v with column c, summed x, y, z, w.
inline Vec4 transformVec4(const Vec4& v, const Mat4& a) {
    const float* m = a.m;
    return Vec4(v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
                v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
                v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
}

// The point p (w = 1) through M, divided by the resulting w (not tested for 0).
inline Vec3 transformPoint(const Vec3& p, const Mat4& a) {
    const Vec4 r = transformVec4(Vec4(p, 1.0f), a);
    return Vec3(r.x / r.w, r.y / r.w, r.z / r.w);
}

} // namespace swr
