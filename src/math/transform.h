#pragma once

#include "math/mat4.h"
#include "math/quat.h"
#include "math/vec.h"

namespace swr {

// Uniform scale, then rotation, then translation.
struct Transform {
    float scale;
    Quat rotation;
    Vec3 translation;

    // The identity transform.
    Transform() : scale(1.0f), rotation(), translation(0.0f, 0.0f, 0.0f) {}
    Transform(float scale_, const Quat& rotation_, const Vec3& translation_)
        : scale(scale_), rotation(rotation_), translation(translation_) {}

    // this := concatenate(this, b).
    Transform& concatenate(const Transform& b);
};

Mat4 toMatrix(const Transform& xf);
// Undoes translation and rotation (not the scale): translation(-t) * rotationQuat(conjugate(r)).
Mat4 toInverseRigidMatrix(const Transform& xf);
Transform inverse(const Transform& xf);
Vec3 transformPoint(const Vec3& p, const Transform& xf);
// The transform applying a first, then b.
Transform concatenate(const Transform& a, const Transform& b);
Transform interpolate(const Transform& a, const Transform& b, float t);

} // namespace swr
