/*
 * Keeps the brand colours in one function-local static list that starts as two copies of the
 * accent colour; setting replaces the whole list and reset restores the start.
 */
#include "OstrelKit/Ostrel/BrandStore.hpp"

namespace ostrel {

namespace {

std::vector<Color>& storage() {
    static std::vector<Color> colors{Color::accent(), Color::accent()};
    return colors;
}

} // namespace

const std::vector<Color>& BrandStore::colors() {
    return storage();
}

void BrandStore::setColors(std::vector<Color> colors) {
    storage() = std::move(colors);
}

void BrandStore::resetForTesting() {
    storage() = {Color::accent(), Color::accent()};
}

} // namespace ostrel
