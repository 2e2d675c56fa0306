// corvelane-seal write|verify <bundle>: writes or checks the SHA-256 manifest of a bundle.

#include "Platform/Net/CodeSeal.hpp"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    // Status 2 means a wrong argument count or unknown command, reported before the bundle is
    // touched; status 1 means a mismatch or a failed write.
    if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "verify") != 0)) {
        std::cerr << "usage: corvelane-seal write|verify <bundle>\n";
        return 2;
    }
    const std::filesystem::path bundle = argv[2];
    if (std::strcmp(argv[1], "verify") == 0) {
        if (platform::net::CodeSeal::verify(bundle)) {
            return 0;
        }
        std::cerr << bundle.string() << ": seal does not match\n";
        return 1;
    }
    // Write failures come back as exceptions, such as writing to a missing bundle, and become
    // status 1 with the error text.
    try {
        platform::net::CodeSeal::write(bundle);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "corvelane-seal: " << error.what() << "\n";
        return 1;
    }
}
