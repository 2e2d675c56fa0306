#include "Platform/Host/HostCommand.hpp"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return platform::host::runHostCommand(*platform::host::Host::shared(), arguments, std::cout, std::cerr);
}
