#pragma once

#include <vector>

namespace ostrel {

// A plain sRGB colour, components 0…1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // The system's default accent colour.
    static Color accent() { return {0.0, 122.0 / 255.0, 1.0, 1.0}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// The kit's brand colours: two accent colours until Ostrel::start replaces them.
class BrandStore {
public:
    static const std::vector<Color>& colors();
    static void setColors(std::vector<Color> colors);
    static void resetForTesting();
};

} // namespace ostrel
