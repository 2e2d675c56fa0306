/*
 * Holds the updater's state as one variant of seven cases, built only through the static factories
 * because the value constructor is private. The cases that concern a particular update carry its
 * feed; Downloading adds a progress fraction and Failed a message. Callers query the state with is
 * and as rather than visiting the variant.
 */
#pragma once

#include "OstrelKit/Updater/UpdateFeed.hpp"

#include <string>
#include <variant>

namespace ostrel {

// Where the updater stands; the update window and the Updates pane draw from it.
class UpdaterPhase {
public:
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Checking {
        friend bool operator==(const Checking&, const Checking&) = default;
    };
    struct UpToDate {
        friend bool operator==(const UpToDate&, const UpToDate&) = default;
    };
    struct Available {
        UpdateFeed feed;
        friend bool operator==(const Available&, const Available&) = default;
    };
    struct Downloading {
        UpdateFeed feed;
        // Runs from 0 to 1; the updater starts it at 0 and clamps reports at 1.0.
        double fraction = 0;
        friend bool operator==(const Downloading&, const Downloading&) = default;
    };
    struct Ready {
        UpdateFeed feed;
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    struct Failed {
        std::string message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    using Value = std::variant<Idle, Checking, UpToDate, Available, Downloading, Ready, Failed>;

    static UpdaterPhase idle() { return UpdaterPhase(Idle{}); }
    static UpdaterPhase checking() { return UpdaterPhase(Checking{}); }
    static UpdaterPhase upToDate() { return UpdaterPhase(UpToDate{}); }
    static UpdaterPhase available(UpdateFeed feed) { return UpdaterPhase(Available{std::move(feed)}); }
    static UpdaterPhase downloading(UpdateFeed feed, double fraction) {
        return UpdaterPhase(Downloading{std::move(feed), fraction});
    }
    static UpdaterPhase ready(UpdateFeed feed) { return UpdaterPhase(Ready{std::move(feed)}); }
    static UpdaterPhase failed(std::string message) { return UpdaterPhase(Failed{std::move(message)}); }

    // Default-constructs to Idle, the variant's first alternative.
    UpdaterPhase() = default;

    const Value& value() const { return value_; }
    template <class Case>
    bool is() const {
        return std::holds_alternative<Case>(value_);
    }
    template <class Case>
    const Case* as() const {
        // Null when the phase holds another case.
        return std::get_if<Case>(&value_);
    }

    // Equal only when both hold the same case with equal fields, so two Downloading phases with
    // different fractions compare unequal.
    friend bool operator==(const UpdaterPhase&, const UpdaterPhase&) = default;

private:
    explicit UpdaterPhase(Value value) : value_(std::move(value)) {}
    Value value_;
};

} // namespace ostrel
