/*
 * Eases values with a damped spring, converts rotations between Euler angles and quaternions, and
 * builds, multiplies and inverts affine matrices. EulerAngles undoes the turn order that Euler
 * builds from AngleAxis, so the two must change together. Trs, the product and AffineInverse share
 * one layout: the element at a row and column sits at m[column * 4 + row].
 */
#include "engine/core/math.h"

namespace engine {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational fit of exp(-x), accurate across the step sizes a game sees.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // From 0 towards 10 at rest, with smoothTime 1 and deltaTime 0.5, temp is -10 and decay about
    // 0.37, so result is about 2.6.
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never step past the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        // Result now equals target, so the velocity becomes 0; the guard avoids 0 / 0 when
        // deltaTime is 0.
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor turns a vector first, so roll comes last in the product.
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

static float WrapDegrees(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod can land on 360 after rounding a tiny negative angle.
    return w >= 360.0f ? 0.0f : w;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Y * X * Z.
    Quat q = Normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float xRad;
    float yRad;
    float zRad;
    if (std::fabs(sinX) >= 0.99999f) {
        // Looking straight up or down: yaw and roll share one axis; keep it all in yaw.
        xRad = std::copysign(kPi / 2, sinX);
        // At pitch 90 only yaw minus roll can be recovered: yaw 50 with roll 20 comes back as yaw
        // 30, roll 0.
        yRad = 2.0f * std::atan2(q.y, q.w);
        zRad = 0;
    } else {
        // Magnitudes near or above 1 took the other branch, so rounding cannot push asin outside
        // its domain.
        xRad = std::asin(sinX);
        yRad = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        zRad = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {WrapDegrees(xRad * kRadToDeg), WrapDegrees(yRad * kRadToDeg), WrapDegrees(zRad * kRadToDeg)};
}

Quat Quat::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

// Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = 2.0f * Cross(u, v);
    return v + w * t + Cross(u, t);
}

// Scales first, then rotates, then translates, because s multiplies whole columns of the rotation.
// r must have unit length, as nothing here normalizes it.
Mat4 Mat4::Trs(Vec3 t, Quat r, Vec3 s) {
    float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
    float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
    float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
    Mat4 out;
    out.m[0] = (1 - 2 * (yy + zz)) * s.x;
    out.m[1] = (2 * (xy + wz)) * s.x;
    out.m[2] = (2 * (xz - wy)) * s.x;
    out.m[3] = 0;
    out.m[4] = (2 * (xy - wz)) * s.y;
    out.m[5] = (1 - 2 * (xx + zz)) * s.y;
    out.m[6] = (2 * (yz + wx)) * s.y;
    out.m[7] = 0;
    out.m[8] = (2 * (xz + wy)) * s.z;
    out.m[9] = (2 * (yz - wx)) * s.z;
    out.m[10] = (1 - 2 * (xx + yy)) * s.z;
    out.m[11] = 0;
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1;
    return out;
}

// Column c of the result is this matrix applied to column c of o, so o acts on a point first.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            out.m[c * 4 + r] = m[r] * o.m[c * 4] + m[4 + r] * o.m[c * 4 + 1] + m[8 + r] * o.m[c * 4 + 2] +
                               m[12 + r] * o.m[c * 4 + 3];
        }
    }
    return out;
}

Mat4 Mat4::AffineInverse() const {
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(det) < 1e-20f) return Mat4{};
    float inv = 1.0f / det;
    Mat4 out;
    out.m[0] = (e * i - f * h) * inv;
    out.m[4] = (c * h - b * i) * inv;
    out.m[8] = (b * f - c * e) * inv;
    out.m[1] = (f * g - d * i) * inv;
    out.m[5] = (a * i - c * g) * inv;
    out.m[9] = (c * d - a * f) * inv;
    out.m[2] = (d * h - e * g) * inv;
    out.m[6] = (b * g - a * h) * inv;
    out.m[10] = (a * e - b * d) * inv;
    Vec3 t = Translation();
    // Undoing p' = A p + t gives p = inverse(A) p' - inverse(A) t, hence the negated product.
    Vec3 it = out.MultiplyVector(t);
    out.m[12] = -it.x;
    out.m[13] = -it.y;
    out.m[14] = -it.z;
    return out;
}

}  // namespace engine
