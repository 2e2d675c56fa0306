#include "Corvelane/RealSystem/MacContext.hpp"

namespace corvelane {

// Members start in declaration order, so host_ is already set when keepAwake and frontTracker
// receive it.
MacContext::MacContext(std::shared_ptr<platform::host::Host> host, Clock clock)
    : host_(std::move(host)), clock_(std::move(clock)), keepAwake(host_),
      frontTracker(std::make_shared<FrontTracker>(host_)) {}

} // namespace corvelane
