#pragma once

#include <string>
#include <vector>

namespace corvelane {

// Runs the app until it quits: the launch sequence decides the mode once the run loop turns;
// `links` are the links it was opened with, handed to the delegate before launching finishes.
// Returns the exit status.
int runApp(const std::vector<std::string>& links);

} // namespace corvelane
