#pragma once

/// Inverse trigonometry and the tangent with one result on every processor. The C library's float atan2,
/// atan, asin, acos and tan give different last bits on x86-64 and arm64 (and x86-64 picks its variant by
/// the processor at run time), and the game reads angles back through them, so a seeded run would part ways
/// on another machine. These are built from + - * / and sqrt alone, which IEEE rounds exactly, worked in
/// double and rounded to float once: within an ulp or so of the library, and the same bits everywhere.
///
/// Everything in engine/, game/, content/ and app/ that can reach the game's state uses these in place of
/// std:: and glm::'s (scripts/check-layers.py refuses the others outside engine/backends).
namespace engine::portable {

/// The angle of (x, y) from the x axis in radians, -pi..pi, with std::atan2's quadrants, signed zeros,
/// infinities and NaN.
float atan2(float y, float x);
float atan(float x);
/// NaN outside -1..1.
float asin(float x);
float acos(float x);
/// NaN for infinities and NaN.
float tan(float x);

}  // namespace engine::portable
