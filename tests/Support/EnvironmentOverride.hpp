#pragma once

#include "Corvelane/Launch/Harness.hpp"

namespace corvelane::testkit {

// The launch switches read `environment` instead of the process's for as long as this lives.
class EnvironmentOverride {
public:
    explicit EnvironmentOverride(Harness::Environment environment) {
        Harness::overrideEnvForTesting(std::move(environment));
    }
    ~EnvironmentOverride() { Harness::overrideEnvForTesting(std::nullopt); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
};

} // namespace corvelane::testkit
