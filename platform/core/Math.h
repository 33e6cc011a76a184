/*
 * The types are plain aggregates passed by value, whose operations return new values and leave
 * their operands alone. Defaults are neutral: a zero vector, no rotation, opaque white. Equality
 * is exact on each float, so results of different calculations may compare unequal.
 */
#pragma once
#include <cmath>

// Small value types of the engine: vectors, quaternions and colours.

struct Vector2 {
    float x = 0, y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }

    friend bool operator==(const Vector3&, const Vector3&) = default;
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return a * s; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t is not clamped: from 0 to 10, a t of 1.5 gives 15.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Quaternion {
    // w comes last in brace initialisers, and its default of 1 makes a fresh quaternion the
    // identity.
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Rotation by Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(Vector3 degrees);
    // The axis need not be of unit length; a zero axis gives the identity.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // For unit quaternions, 1 and -1 both mean the same rotation.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Quaternion normalized() const;
    Quaternion inverse() const;   // of a unit quaternion
    Vector3 eulerAngles() const;  // degrees, each in [0, 360)

    // Compares components, so q and its negation differ here although they rotate alike.
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
    // Turns by b first, then by a.
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    // Alpha is blended like the other channels, and t is not clamped.
    static Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};
