/*
 * Stores the countdown value and runs onChange only on a real change, so setting the same value
 * twice redraws once.
 */
#include "Corvelane/Scenery/CountdownModel.hpp"

namespace corvelane {

void CountdownModel::setValue(int value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    if (onChange) {
        onChange();
    }
}

} // namespace corvelane
