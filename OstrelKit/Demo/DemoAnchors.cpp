/*
 * Keeps one process-wide anchor map, made on first use, which tests can empty.
 */
#include "OstrelKit/Demo/DemoAnchors.hpp"

namespace ostrel {

DemoAnchors& DemoAnchors::shared() {
    static DemoAnchors anchors;
    return anchors;
}

void DemoAnchors::resetForTesting() {
    shared().frames.clear();
}

} // namespace ostrel
