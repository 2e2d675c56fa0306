/*
 * A button that records a keyboard shortcut into a hotkey binding. Pressing it starts a Recorder,
 * which installs a local key monitor that swallows every key and hands each one to keyDown. Escape
 * cancels, delete clears, a usable combination is stored, and anything else shows the refusal
 * prompt. While the monitor exists, global hotkeys are paused through pauseHotkeys, and a single
 * shared stop function makes a new recording end the previous one. Recording also ends on a second
 * press or when the field disappears.
 */
#include "Corvelane/Settings/HotkeyField.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/HotkeyRecorder.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/KeyMonitor.hpp"

#include <functional>

namespace corvelane {

using namespace platform::ui;

namespace {

// The field recording now, if any: a new recording ends it first, so no two fields ever take
// keys at once.
std::function<void()>& activeRecordingStop() {
    // A function-local static, so every HotkeyField shares this one slot.
    static std::function<void()> stop;
    return stop;
}

// Copied into the button, the monitor and onDisappear closures. Its const methods change only what
// the State and Binding members refer to.
struct Recorder {
    Binding<std::optional<Hotkey>> hotkey;
    std::function<void(bool)> pauseHotkeys;
    State<bool> recording;
    State<std::optional<KeyMonitorToken>> monitor;
    State<bool> refused;

    // recording always goes false. The unpause and the clearing of the shared slot happen only
    // when a monitor token exists, so a second stop, or an onDisappear while idle, unpauses
    // nothing.
    void stop() const {
        recording.set(false);
        if (const auto token = monitor.get()) {
            removeKeyMonitor(*token);
            monitor.set(std::nullopt);
            activeRecordingStop() = nullptr;
            if (pauseHotkeys) {
                pauseHotkeys(false);
            }
        }
    }

    void start() const {
        // exchange empties the slot before calling the other field's stop, so that call never
        // finds itself still registered.
        if (auto other = std::exchange(activeRecordingStop(), nullptr)) {
            other();
        }
        recording.set(true);
        refused.set(false);
        // A copy is captured so the monitor closure does not refer to this temporary.
        const Recorder self = *this;
        monitor.set(addLocalKeyMonitor([self](const KeyEvent& event) {
            self.keyDown(event);
            return true; // typed keys never reach other controls while recording
        }));
        // Registration in the shared slot and pausing happen only when addLocalKeyMonitor returned
        // a token.
        if (monitor.get()) {
            activeRecordingStop() = [self] { self.stop(); };
            if (pauseHotkeys) {
                pauseHotkeys(true);
            }
        }
    }

    void keyDown(const KeyEvent& event) const {
        // Escape ends recording and leaves the stored hotkey unchanged.
        if (event.keyCode == KeyCode::escape) {
            stop();
            return;
        }
        // Either delete key clears the hotkey and ends recording.
        if (event.keyCode == KeyCode::deleteKey || event.keyCode == KeyCode::forwardDelete) {
            hotkey.set(std::nullopt);
            stop();
            return;
        }
        const auto recorded = HotkeyRecorder::hotkey(event);
        // Events that HotkeyRecorder does not turn into a hotkey are ignored, and recording goes
        // on.
        if (!recorded) {
            return;
        }
        // An unusable combination is not stored; recording stays on and the label switches to
        // refusedPrompt until a usable one or an exit key arrives.
        if (recorded->isUsable()) {
            hotkey.set(recorded);
            stop();
        } else {
            refused.set(true);
        }
    }
};

const std::string recordingPrompt = "Type shortcut\u2026";
const std::string refusedPrompt = "Add \u2318, \u2303 or \u2325";

View fieldText(const std::string& text) {
    return Text(text).font(Font::system(11.5, FontWeight::medium, FontDesign::monospaced));
}

// The shown text over unseen copies of the prompts: the widest of them sizes the field in every
// state, so a refusal never pushes the row's other controls aside.
View steadyText(const std::string& text, const Color& color) {
    std::vector<View> layers;
    // Both prompts are laid out at zero opacity and hidden from accessibility, so they only take
    // up width.
    for (const std::string& prompt : {recordingPrompt, refusedPrompt}) {
        layers.push_back(fieldText(prompt).opacity(0).accessibilityHidden(true));
    }
    layers.push_back(fieldText(text).foregroundStyle(color));
    return ZStack(std::move(layers));
}

} // namespace

View HotkeyField(Binding<std::optional<Hotkey>> hotkey, std::function<void(bool paused)> pauseHotkeys) {
    return StatefulView([hotkey = std::move(hotkey), pauseHotkeys = std::move(pauseHotkeys)](Scope& scope) {
        // These three named states back the field's recording flag, monitor token and refusal
        // flag.
        const Recorder recorder{hotkey, pauseHotkeys, scope.state("recording", false),
                                scope.state<std::optional<KeyMonitorToken>>("monitor", std::nullopt),
                                scope.state("refused", false)};
        const std::optional<Hotkey> current = hotkey.get();
        const bool recording = recorder.recording.get();
        std::string text;
        Color color;
        // While recording, the label shows a prompt; otherwise it shows the current hotkey, or
        // "Record" in the faint ink when there is none.
        if (recording) {
            text = recorder.refused.get() ? refusedPrompt : recordingPrompt;
            color = Theme::light;
        } else {
            text = current ? current->display() : "Record";
            color = current ? Theme::ink : Theme::ink3;
        }
        const View label =
            steadyText(text, color)
                .frame(FrameLimits{.minWidth = 96})
                .padding(Edges::vertical, 4)
                .padding(Edges::horizontal, 8)
                .background(
                    RoundedRectangle(Theme::Radius::chip).fill(recording ? Theme::lightSoft : Theme::well));
        return Button(
                   [recorder] {
                       // The same press both starts and stops recording.
                       if (recorder.recording.get()) {
                           recorder.stop();
                       } else {
                           recorder.start();
                       }
                   },
                   label)
            .buttonStyle(PlainButtonStyle())
            .accessibilityLabel("Hotkey")
            .accessibilityValue(current ? current->display() : "None")
            .contextMenu([hotkey] {
                return std::vector<MenuItem>{
                    MenuItem::button("Clear", [hotkey] { hotkey.set(std::nullopt); })};
            })
            .onDisappear([recorder] { recorder.stop(); });
    });
}

} // namespace corvelane
