#pragma once

#include "Foundation/Geometry.hpp"

#include <map>
#include <string>

namespace ostrel {

// Where the tagged views are, so a demo script can aim the cursor at a view by name. Frames are
// in global screen points (origin bottom-left, y up); an entry is replaced, never removed.
// Main thread only.
class DemoAnchors {
public:
    static DemoAnchors& shared();
    static void resetForTesting();

    std::map<std::string, base::Rect> frames;
};

} // namespace ostrel
