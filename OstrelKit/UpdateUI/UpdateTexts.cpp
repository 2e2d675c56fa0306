/*
 * Turns the updater's phase into the sentences shown to the user: headline for the update window
 * and status for the Updates pane. Both visit the phase variant with a Cases set of lambdas, one
 * for each alternative, so a phase with no case here fails to compile.
 */
#include "OstrelKit/UpdateUI/UpdateTexts.hpp"

#include <algorithm>
#include <cmath>

namespace ostrel::UpdateTexts {

namespace {

// Cases inherits from every lambda it is built from and pulls in each call operator, so overload
// resolution picks the one that matches the visited alternative. The deduction guide below lets
// `Cases{...}` deduce its lambda types.
template <class... F>
struct Cases : F... {
    using F::operator()...;
};
template <class... F>
Cases(F...) -> Cases<F...>;

} // namespace

std::string headline(const UpdaterPhase& phase, const std::string& appName) {
    using P = UpdaterPhase;
    // Lambdas that return a literal declare std::string as their return type, because std::visit
    // needs every case to return the same type. Idle reads the same as Checking.
    return std::visit(
        Cases{
            [](const P::Idle&) -> std::string { return "Checking for updates\u2026"; },
            [](const P::Checking&) -> std::string { return "Checking for updates\u2026"; },
            [](const P::UpToDate&) -> std::string { return "You\u2019re up to date"; },
            [&](const P::Available& a) { return appName + " " + a.feed.version + " is available"; },
            [&](const P::Downloading& d) {
                return "Downloading " + appName + " " + d.feed.version + "\u2026";
            },
            [&](const P::Ready& r) { return appName + " " + r.feed.version + " is ready"; },
            [](const P::Failed&) -> std::string { return "Update problem"; },
        },
        phase.value());
}

std::string status(const UpdaterPhase& phase, const std::optional<base::TimePoint>& lastChecked,
                   base::TimePoint now, const platform::runtime::DateFormatting::Locale& locale) {
    using P = UpdaterPhase;
    return std::visit(
        Cases{
            [&](const P::Idle&) -> std::string {
                // With no check yet, the status line is empty.
                if (!lastChecked) {
                    return "";
                }
                return "Last checked " +
                       platform::runtime::DateFormatting::relativeTime(*lastChecked, now, locale) + ".";
            },
            [](const P::Checking&) -> std::string { return "Checking\u2026"; },
            [](const P::UpToDate&) -> std::string { return "You\u2019re up to date."; },
            [](const P::Available& a) { return "Version " + a.feed.version + " is available."; },
            [](const P::Downloading& d) {
                // Cut toward zero: 0.429 reads 42.
                const double percent =
                    std::isfinite(d.fraction) ? std::clamp(std::trunc(d.fraction * 100), 0.0, 100.0) : 0;
                // The fraction is scaled, cut and clamped to 0–100, and a non-finite fraction
                // shows 0. For example, 1.2 reads 100 and −0.05 reads 0.
                return "Downloading " + d.feed.version + "\u2026 " +
                       std::to_string(static_cast<long long>(percent)) + "%";
            },
            [](const P::Ready& r) { return "Version " + r.feed.version + " installs when you quit."; },
            [](const P::Failed& f) { return f.message; },
        },
        phase.value());
}

} // namespace ostrel::UpdateTexts
