/*
 * Runs the shortcuts tool over the shared emulated Mac state and returns its exit status.
 */
#include "Platform/Host/ShortcutsTool.hpp"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return platform::host::runShortcutsTool(*platform::host::Host::shared(), arguments, std::cout, std::cerr);
}
