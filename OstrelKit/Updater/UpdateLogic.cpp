/*
 * Holds the updater's pure decisions: whether one version string is newer than another, whether
 * the running system meets a feed's minimum, and whether an Ed25519 signature over an archive
 * checks out against a public key. Version strings are compared a run at a time, with digits
 * compared by numeric value and anything else by byte.
 */
#include "OstrelKit/Updater/UpdateLogic.hpp"

#include "Platform/Net/Base64.hpp"
#include "Platform/Net/Crypto.hpp"

#include <charconv>
#include <tuple>
#include <vector>

namespace ostrel::UpdateLogic {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares two runs of digits by value without converting (runs may exceed any integer).
int compareDigitRuns(std::string_view a, std::string_view b) {
    // Leading zeros are dropped but one digit is kept, so "007" and "7" compare equal and "0"
    // stays "0". A longer run is then the larger number, and runs of equal length compare as text.
    while (a.size() > 1 && a.front() == '0') {
        a.remove_prefix(1);
    }
    while (b.size() > 1 && b.front() == '0') {
        b.remove_prefix(1);
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::size_t digitRunEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && isDigit(text[from])) {
        ++from;
    }
    return from;
}

} // namespace

// Returns true only when a orders strictly after b, so equal strings give false.
bool isNewer(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // For example, "1.10" against "1.9" matches "1" and ".", then the runs "10" and "9" differ
        // in length, so "1.10" is newer.
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t endA = digitRunEnd(a, i);
            const std::size_t endB = digitRunEnd(b, j);
            const int order = compareDigitRuns(a.substr(i, endA - i), b.substr(j, endB - j));
            if (order != 0) {
                return order > 0;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    // Equal so far: the longer text orders after the shorter one.
    return i < a.size() && j >= b.size();
}

bool systemSupports(const std::optional<std::string>& minimum, SystemVersion system) {
    if (!minimum || minimum->empty()) {
        return true;
    }
    std::vector<long> numbers;
    std::string_view rest = *minimum;
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        const std::string_view piece = rest.substr(0, dot);
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        long value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // A piece that is empty or not wholly digits is dropped. Missing numbers become 0 and any
        // beyond three are ignored, so "12.1" is compared as 12.1.0.
        if (!piece.empty() && error == std::errc{} && end == piece.data() + piece.size()) {
            numbers.push_back(value);
        }
    }
    numbers.resize(3, 0);
    return std::tie(system.major, system.minor, system.patch) >= std::tie(numbers[0], numbers[1], numbers[2]);
}

bool verify(const platform::net::Bytes& data, const std::string& signature, const std::string& publicKey) {
    const auto decodedSignature = platform::net::decodeBase64Strict(signature);
    const auto decodedKey = platform::net::decodeBase64Strict(publicKey);
    // A signature or key that is not strict Base64 fails without reaching the verifier.
    if (!decodedSignature || !decodedKey) {
        return false;
    }
    return platform::net::ed25519Verify(data, *decodedSignature, *decodedKey);
}

} // namespace ostrel::UpdateLogic
