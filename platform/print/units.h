#pragma once
// Units of the printer object. Positions are kept in points (1/72 inch) inside
// the surface; the caller sees them in the current scale mode.
#include <stdexcept>

namespace qd::print {

enum class Orientation { Portrait = 1, Landscape = 2 };

// The scale modes of the original printer object, with their numbers.
enum class ScaleMode {
    Twips = 1,
    Points = 2,
    Pixels = 3,      // printer dots at the nominal resolution below
    Characters = 4,  // 120 twips across, 240 twips down
    Inches = 5,
    Millimeters = 6,
    Centimeters = 7,
};

inline constexpr double kTwipsPerPoint = 20.0;
inline constexpr double kPointsPerInch = 72.0;
// Line widths (DrawWidth) and the Pixels scale are in printer dots; every
// backend takes a dot as 1/600 inch so that a given DrawWidth looks the same
// on paper, in a PDF file and in recorded operations.
inline constexpr double kNominalDotsPerInch = 600.0;
inline constexpr double kCharacterWidthTwips = 120.0;
inline constexpr double kCharacterHeightTwips = 240.0;

// Points per unit across (x) and down (y) in a scale mode.
inline double points_per_unit_x(ScaleMode m) {
    switch (m) {
    case ScaleMode::Twips: return 1.0 / kTwipsPerPoint;
    case ScaleMode::Points: return 1.0;
    case ScaleMode::Pixels: return kPointsPerInch / kNominalDotsPerInch;
    case ScaleMode::Characters: return kCharacterWidthTwips / kTwipsPerPoint;
    case ScaleMode::Inches: return kPointsPerInch;
    case ScaleMode::Millimeters: return kPointsPerInch / 25.4;
    case ScaleMode::Centimeters: return kPointsPerInch / 2.54;
    }
    return 1.0;
}

inline double points_per_unit_y(ScaleMode m) {
    if (m == ScaleMode::Characters) return kCharacterHeightTwips / kTwipsPerPoint;
    return points_per_unit_x(m);
}

// A DrawWidth (printer dots) as a pen width in points.
inline double dots_to_points(double dots) { return dots * kPointsPerInch / kNominalDotsPerInch; }

}  // namespace qd::print
