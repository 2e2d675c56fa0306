#include "Platform/UI/Symbols.hpp"

#include <map>

namespace platform::ui {

namespace {

const std::map<std::string, std::string>& table() {
    static const std::map<std::string, std::string> names = {
        {"app.badge", "apps"},
        {"arrow.down.to.line", "vertical_align_bottom"},
        {"arrow.uturn.backward.circle", "settings_backup_restore"},
        {"bell.slash.fill", "notifications_off"},
        {"bolt.horizontal", "flash_on"},
        {"bubble.left", "chat_bubble_outline"},
        {"chart.bar", "bar_chart"},
        {"checkmark", "check"},
        {"checkmark.circle", "check_circle"},
        {"checkmark.seal.fill", "verified"},
        {"chevron.compact.left", "chevron_left"},
        {"chevron.left", "chevron_left"},
        {"chevron.right", "chevron_right"},
        {"circle.dashed", "radio_button_unchecked"},
        {"circle.fill", "lens"},
        {"circle.hexagongrid.fill", "blur_on"},
        {"circle.lefthalf.filled", "contrast"},
        {"cloud", "cloud"},
        {"cup.and.saucer.fill", "local_cafe"},
        {"cursorarrow.click", "mouse"},
        {"dock.rectangle", "call_to_action"},
        {"dot.radiowaves.left.and.right", "wifi_tethering"},
        {"drop.halffull", "invert_colors"},
        {"exclamationmark.triangle", "warning"},
        {"eye.slash", "visibility_off"},
        {"eye.trianglebadge.exclamationmark", "visibility"},
        {"film", "movie"},
        {"gearshape", "settings"},
        {"globe", "language"},
        {"hand.raised", "pan_tool"},
        {"hourglass", "hourglass_empty"},
        {"keyboard", "keyboard"},
        {"list.bullet.clipboard", "assignment"},
        {"magnifyingglass", "search"},
        {"menubar.dock.rectangle", "desktop_mac"},
        {"menubar.rectangle", "web_asset"},
        {"mic.slash.fill", "mic_off"},
        {"minus.circle", "remove_circle_outline"},
        {"moon", "nightlight"},
        {"moon.fill", "dark_mode"},
        {"phone", "phone"},
        {"photo", "photo"},
        {"power", "power_settings_new"},
        {"record.circle", "radio_button_checked"},
        {"rectangle.dashed", "crop_free"},
        {"rectangle.inset.filled", "picture_in_picture"},
        {"smallcircle.filled.circle", "adjust"},
        {"sparkles.tv", "tv"},
        {"switch.2", "tune"},
        {"theatermasks", "theater_comedy"},
        {"theatermasks.fill", "theater_comedy"},
        {"timer", "timer"},
        {"trash", "delete"},
        {"video", "videocam"},
        {"wifi", "wifi"},
        {"xmark", "close"},
        {"xmark.circle.fill", "cancel"},
    };
    return names;
}

} // namespace

std::optional<std::string> SymbolRegistry::glyphName(const std::string& symbolName) {
    const auto& t = table();
    auto it = t.find(symbolName);
    if (it == t.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> SymbolRegistry::registeredNames() {
    std::vector<std::string> out;
    for (const auto& [name, glyph] : table()) {
        out.push_back(name);
    }
    return out;
}

} // namespace platform::ui
