// The two checks that run on the main thread: the archive's signature when it arrives and the
// staged bundle's seal (again at quit).

#include "OstrelKit/Updater/UpdateLogic.hpp"
#include "Platform/Net/CodeSeal.hpp"
#include "Platform/Net/TempFolder.hpp"
#include "Platform/Net/TestKeys.hpp"

#include <benchmark/benchmark.h>
#include <fstream>

namespace fs = std::filesystem;

// The archive is state.range(0) mebibytes of the single byte 0x5A: the shift by 20 turns Arg(1)
// into 1,048,576 bytes and Arg(16) into 16,777,216.
static void SignatureOverArchive(benchmark::State& state) {
    const testing_support::TestKeyPair key;
    const platform::net::Bytes archive(static_cast<std::size_t>(state.range(0)) << 20, 0x5A);
    // The key pair, signature and exported public key are made once, outside the timed loop, so
    // each iteration times only verify.
    const auto signature = key.signBase64(archive);
    const auto publicKey = key.publicKeyBase64();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ostrel::UpdateLogic::verify(archive, signature, publicKey));
    }
    // Reporting bytes processed lets the library print throughput, so the 1 MiB and 16 MiB runs
    // can be compared per byte.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(archive.size()));
}
BENCHMARK(SignatureOverArchive)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

static void SealOfBundle(benchmark::State& state) {
    testing_support::TempFolder temp;
    const fs::path app = temp.path() / "A.app";
    for (int i = 0; i < state.range(0); ++i) {
        const fs::path file = app / "Contents/Resources" / ("r" + std::to_string(i));
        fs::create_directories(file.parent_path());
        // Each resource holds 64 KiB of one letter, cycling a to z by index, so Arg(256) writes 16
        // MiB over 256 files.
        std::ofstream(file) << std::string(64 * 1024, static_cast<char>('a' + i % 26));
    }
    // The seal is written once before timing, and every iteration verifies the same unchanged
    // bundle.
    platform::net::CodeSeal::write(app);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::net::CodeSeal::verify(app));
    }
}
BENCHMARK(SealOfBundle)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);
