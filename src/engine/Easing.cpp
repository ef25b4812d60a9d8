/*
 * Turns a progress fraction into an eased one and translates between eases and their text names.
 * Evaluate settles both ends and everything outside them itself, then leaves the open interval to
 * Curve, which has one formula per ease. The name table is indexed by the enum value, so enum and
 * table must keep the same order.
 */
#include "engine/Easing.h"

#include <array>
#include <cctype>
#include <cmath>

#include "engine/Math.h"

namespace bw {

namespace {

constexpr float BackOvershoot = 1.70158f;

// Four parabolas of the same steepness n, each shifted in time and raised so that neighbours meet
// at 1. The first reaches 7.5625 / (2.75 * 2.75) = 1 at t = 1 / 2.75; the second dips to 0.75 at
// 1.5 / 2.75 and is back at 0.75 + 0.25 = 1 at 2 / 2.75. The last two dip to 0.9375 and 0.984375.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// t in (0, 1): the ends are handled by Evaluate.
float Curve(Ease ease, float t) {
  using std::pow;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * Pi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * Pi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // The InOut forms join two half-size curves at t = 0.5. Here 0.25 gives 2 * 0.0625 = 0.125
      // and 0.75 gives 1 - 0.25 / 2 = 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
      return pow(t, 4.0f);
    case Ease::OutQuart:
      return 1.0f - pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * pow(t, 4.0f) : 1.0f - pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint:
      return pow(t, 5.0f);
    case Ease::OutQuint:
      return 1.0f - pow(1.0f - t, 5.0f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16.0f * pow(t, 5.0f) : 1.0f - pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    case Ease::InExpo:
      return pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBack: {
      constexpr float c1 = BackOvershoot, c3 = c1 + 1.0f;
      // Negative until t passes c1 / c3, about 0.63; the lowest value is about -0.1, near t =
      // 0.42.
      return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
      constexpr float c1 = BackOvershoot, c3 = c1 + 1.0f;
      return 1.0f + c3 * pow(t - 1.0f, 3.0f) + c1 * pow(t - 1.0f, 2.0f);
    }
    case Ease::InOutBack: {
      constexpr float c2 = BackOvershoot * 1.525f;
      return t < 0.5f ? (pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                      : (pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
    }
    case Ease::InElastic: {
      constexpr float c4 = 2.0f * Pi / 3.0f;
      // Near t = 1 the sine's argument approaches -0.75 * 2 * Pi / 3 = -Pi / 2, so the swing
      // arrives at 1 on a peak.
      return -pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
    }
    case Ease::OutElastic: {
      constexpr float c4 = 2.0f * Pi / 3.0f;
      return pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
    }
    case Ease::InOutElastic: {
      constexpr float c5 = 2.0f * Pi / 4.5f;
      return t < 0.5f ? -(pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                      : (pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only with a value outside the enum, which then behaves as Linear.
  return t;
}

// The assert below checks only the count: two names swapped here would still compile and select
// the wrong curves.
constexpr std::array<std::string_view, 31> Names = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};
static_assert(static_cast<std::size_t>(Ease::InOutBounce) + 1 == Names.size(), "every Ease needs a name");

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // std::tolower is undefined for negative values other than EOF, hence the casts to unsigned
  // char.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

float Evaluate(Ease ease, float t01) {
  if (!(t01 > 0.0f)) return 0.0f;  // NaN lands here too
  // Some formulas miss their ends slightly: OutExpo at 1 would give 1 - 1/1024, about 0.999.
  if (t01 >= 1.0f) return 1.0f;
  return Curve(ease, t01);
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (SameName(Names[i], name)) return static_cast<Ease>(i);
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<std::size_t>(ease);
  return i < Names.size() ? Names[i] : std::string_view{"Linear"};
}

}  // namespace bw
