/*
 * Does the rotation arithmetic: builds quaternions from angles, combines and blends them, turns
 * vectors and reads angles back. Callers work in degrees, while the trigonometry runs in radians.
 * Euler and eulerAngles rely on the same rotation order and must change together.
 */
#include "platform/core/Math.h"

#include <numbers>

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
constexpr float kRadToDeg = 180.f / std::numbers::pi_v<float>;

float wrapDegrees(float d) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below, while 725 becomes 5.
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    // A tiny negative such as -0.000001 rounds to exactly 360 when 360 is added; this brings it
    // back to 0.
    if (d >= 360.f) d -= 360.f;
    return d;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const float len = axis.magnitude();
    if (len == 0) return identity();
    const float half = degrees * kDegToRad * 0.5f;
    // Dividing by the length lets the axis have any length: 90 degrees about {0, 2, 0} gives y =
    // 0.7071 and w = 0.7071.
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    // The rightmost factor acts first, so the order of the product is the order of rotation read
    // backwards.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part; v itself when u is zero,
    // as most objects are turned not at all.
    if (q.x == 0 && q.y == 0 && q.z == 0) return v;
    const Vector3 u{q.x, q.y, q.z};
    auto cross = [](Vector3 a, Vector3 b) {
        return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const Vector3 t = cross(u, v) * 2.f;
    return v + t * q.w + cross(u, t);
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (n == 0) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::inverse() const {
    return {-x, -y, -z, w};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    float cosTheta = Dot(a, b);
    // A quaternion and its negation are the same rotation; flipping b takes the shorter way round.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // Below about 1.8 degrees of arc, sin(theta) is too near zero to divide by, so a straight
    // blend is brought back to unit length instead.
    if (cosTheta > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(cosTheta);
    const float sa = std::sin((1 - t) * theta) / std::sin(theta);
    const float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): rotation order z, x, y (y applied last).
    const Quaternion q = normalized();
    const float sinX = 2.f * (q.w * q.x - q.y * q.z);
    float ex;
    float ey;
    float ez;
    // With x at 90 degrees up or down, y and z turn about the same axis and only their combination
    // is known. All of it goes to y: Euler({90, 30, 10}) reads back as {90, 20, 0}. This branch
    // also keeps rounding from passing asin a value beyond 1.
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(90.f, sinX);
        ey = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
        ez = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    }
    return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}
