/*
 * Keeps the main-thread state behind withAnimation and a change counter. StateSlot::didChange
 * stamps each change with the running transaction's animation and a rising order, then asks for a
 * rebuild. Scope's animate overloads pass targets to the backend; a colour travels as eight
 * numbers, its light and dark resolutions.
 */
#include "Platform/UI/State.hpp"

namespace platform::ui {

namespace {

// Main-thread only: the animation of the innermost withAnimation, and the one a finished
// withAnimation left for the next rebuild.
std::optional<Animation> runningTransaction;
// currentTransactionAnimation reports runningTransaction only while this is set.
bool transactionRunning = false;
// Only ever increases, so a later change always gets a larger order.
std::uint64_t stateChanges = 0;

// Both schemes are resolved so a dynamic colour animates its light and dark forms separately;
// fromComponents reads the same order back.
std::vector<double> components(const Color& c) {
    const RGBA l = c.resolve(ColorScheme::light), d = c.resolve(ColorScheme::dark);
    return {l.red, l.green, l.blue, l.alpha, d.red, d.green, d.blue, d.alpha};
}

Color fromComponents(const std::vector<double>& v) {
    return Color::dynamic(Color::rgb(v[0], v[1], v[2], v[3]), Color::rgb(v[4], v[5], v[6], v[7]));
}

} // namespace

void StateSlot::didChange() {
    // The animation is stamped before the host is told, so the rebuild that follows can read it.
    animation = currentTransactionAnimation();
    order = ++stateChanges;
    if (changed) {
        changed();
    }
}

std::optional<Animation> Scope::animationInForce() const {
    auto changed = backend_.stateAnimation();
    // An animation from a state change of this body wins over the environment's.
    return changed ? changed : env_.animation;
}

double Scope::animate(const std::string& key, double target) {
    return backend_.animate(key, {target}, animationInForce())[0];
}

double Scope::animate(const std::string& key, double target, std::optional<Animation> animation) {
    return backend_.animate(key, {target}, animation)[0];
}

Color Scope::animate(const std::string& key, const Color& target) {
    return fromComponents(backend_.animate(key, components(target), animationInForce()));
}

Color Scope::animate(const std::string& key, const Color& target, std::optional<Animation> animation) {
    return fromComponents(backend_.animate(key, components(target), animation));
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    // The destructor puts the outer values back even if body throws, so nested calls restore the
    // enclosing transaction.
    struct Restore {
        std::optional<Animation> animation;
        bool running;
        ~Restore() {
            runningTransaction = animation;
            transactionRunning = running;
        }
    } restore{runningTransaction, transactionRunning};
    runningTransaction = animation;
    transactionRunning = true;
    body();
}

std::optional<Animation> currentTransactionAnimation() {
    return transactionRunning ? runningTransaction : std::nullopt;
}

} // namespace platform::ui
