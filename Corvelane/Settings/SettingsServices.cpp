/*
 * Fills the settings services from a host, and leaves the image chooser, hot key pausing and
 * updater empty for the caller to set. Each closure captures the shared host pointer, which keeps
 * the host alive while any copy of the services exists, and makes a pasteboard or workspace on
 * each call.
 */
#include "Corvelane/Settings/SettingsServices.hpp"

#include "Platform/Host/Pasteboard.hpp"
#include "Platform/Host/Workspace.hpp"
#include "Platform/Media/PictureFile.hpp"

namespace corvelane {

SettingsServices SettingsServices::onHost(std::shared_ptr<platform::host::Host> host) {
    SettingsServices services;
    services.copyText = [host](const std::string& text) {
        platform::host::Pasteboard pasteboard(*host);
        pasteboard.clearContents();
        pasteboard.setString(text);
    };
    services.openApplication = [host](const std::string& path) {
        platform::host::Workspace(*host).openApplication(path);
    };
    services.desktopPicture = [host]() -> std::optional<platform::media::Picture> {
        // The main screen is the first online display.
        for (const auto& display : host->state().displays) {
            if (!display.online) {
                continue;
            }
            const auto path = platform::host::Workspace(*host).desktopImagePath(display.id);
            // Only the first online display is consulted: if it has no image path, the result is
            // none and later displays are not tried.
            return path ? platform::media::loadPicture(*path) : std::nullopt;
        }
        return std::nullopt;
    };
    return services;
}

} // namespace corvelane
