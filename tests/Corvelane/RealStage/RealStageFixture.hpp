#pragma once

#include "Corvelane/RealStage/RealStageSystem.hpp"
#include "CorvelaneCore/Effects/AppTarget.hpp"
#include "Support/SceneryFixture.hpp"

#include <string>
#include <vector>

namespace corvelane::testkit {

inline const JournalValue on = JournalValue::boolean(true);
inline const JournalValue off = JournalValue::boolean(false);

// The appHidden key naming an app of the fresh Mac.
inline EffectKey appHiddenKey(const std::string& bundleID, std::int32_t pid, const std::string& name) {
    return EffectKey(EffectKind::appHidden, AppTarget(bundleID, pid, name).encoded());
}

// A real stage system over a fresh emulated Mac and its screen.
class RealStageTest : public SceneryTest {
protected:
    // The script sources sent since the last clearCalls(), byte for byte.
    std::vector<std::string> sentScripts() const {
        std::vector<std::string> scripts;
        for (const auto& call : host->calls()) {
            if (call.call == platform::host::HostCall::scriptCompile) {
                scripts.push_back(call.detail);
            }
        }
        return scripts;
    }

    RealStageSystem system{mac, *scenery};
};

} // namespace corvelane::testkit
