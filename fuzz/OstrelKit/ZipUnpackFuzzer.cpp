/*
 * Unpacks arbitrary bytes as a zip into one subfolder of a work folder made once per process. Any
 * entry beside that subfolder aborts the run; unpack errors are ignored.
 */
#include "Platform/Net/ArchiveUnpacker.hpp"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

// Unpacks into <work>/inside; nothing may ever appear next to it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path work = [] {
        std::string pattern = (fs::temp_directory_path() / "corvelane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return fs::path(pattern);
    }();
    const fs::path inside = work / "inside";
    fs::create_directories(inside);
    try {
        platform::net::unpackZip(platform::net::Bytes(data, data + size), inside);
    } catch (const platform::net::UnpackError&) {
    }
    for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path() != inside) {
            std::abort();
        }
    }
    std::error_code error;
    // The error code keeps a failed removal from throwing; the next run recreates the folder.
    fs::remove_all(inside, error);
    return 0;
}
