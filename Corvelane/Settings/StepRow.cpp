/*
 * HStack uses top alignment, so when the text wraps, the number stays beside the text's first line
 * rather than centring on the whole block.
 */
#include "Corvelane/Settings/StepRow.hpp"

#include "Corvelane/DesignKit/CueNumber.hpp"
#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using namespace platform::ui;

View StepRow(int number, std::string text) {
    return HStack(
        {VerticalAlignment::top, Theme::Space::s},
        {CueNumber(number, false),
         Text(std::move(text)).font(Theme::Typo::body).foregroundStyle(Theme::ink).fixedSize(false, true)});
}

} // namespace corvelane
