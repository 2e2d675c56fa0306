#include "Corvelane/CorvelaneApp/AppMain.hpp"

#include "Corvelane/CorvelaneApp/AppDelegate.hpp"
#include "Corvelane/CorvelaneApp/AppPlatform.hpp"
#include "Corvelane/CorvelaneApp/Application.hpp"
#include "Platform/Runtime/Bundle.hpp"
#include "Platform/Runtime/RunLoop.hpp"
#include "Platform/Runtime/XdgPaths.hpp"

namespace corvelane {

int runApp(const std::vector<std::string>& links) {
    platform::runtime::RunLoop loop;
    Application app(loop);
    AppPlatform platform(app, platform::runtime::Bundle::main(), platform::runtime::XdgPaths::fromProcess());
    AppDelegate delegate(platform);
    platform.openURL = [&delegate](const std::string& url) { delegate.handleURL(url); };
    app.setDelegateWillTerminate([&delegate] { delegate.willTerminate(); });
    for (const std::string& link : links) {
        delegate.handleURL(link);
    }
    loop.post([&delegate] { delegate.didFinishLaunching(); });
    loop.run();
    // Nothing is left to do once the app has quit; no destructor may act on the Mac after that.
    platform.exit(app.exitStatus());
    return 0;
}

} // namespace corvelane
