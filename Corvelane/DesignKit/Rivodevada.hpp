#pragma once

#include "Platform/UI/View.hpp"

namespace corvelane {

// The row of eleven footlights, spread evenly; they glow only when `lit`.
struct Rivodevada {
    bool lit;

    operator platform::ui::View() const;
};

} // namespace corvelane
