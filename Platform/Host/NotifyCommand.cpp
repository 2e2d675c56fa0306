/*
 * Implements the `notify` subcommand: it recognizes the command word, supplies its usage lines,
 * and runs it. A run checks the arguments, posts through the distributed notification center, and
 * maps each delivery outcome to success or to a thrown UsageError or NotFound for
 * runReportingErrors to report to `err`. The lambda always returns no host, since posting changes
 * nothing in the host's state.
 */
#include "Platform/Host/NotifyCommand.hpp"

#include "Platform/Host/CommandArguments.hpp"
#include "Platform/Runtime/DistributedNotificationCenter.hpp"

namespace platform::host {

bool isNotifyCommand(std::string_view command) {
    return command == "notify";
}

std::string_view notifyCommandUsage() {
    return "  notify <name> [<object>]               post a distributed notification, e.g.\n"
           "                                         notify app.ostrel.corvelane.cue start\n";
}

int runNotifyCommand(const std::vector<std::string>& arguments, const std::filesystem::path& appFolder,
                     std::ostream& err, std::string_view usage) {
    return runReportingErrors(err, usage, [&]() -> std::shared_ptr<Host> {
        // The vector starts with the command word, so it holds 2 or 3 entries: the name plus an
        // optional object.
        expectCount(arguments, 2, 3);
        expectUtf8(arguments);
        const std::string& name = arguments[1];
        // An empty name and a name with a space are both refused before anything is posted.
        if (name.empty() || name.find(' ') != std::string::npos) {
            throw UsageError("notify: a name is one word");
        }
        // The object is only passed when a third argument is given; otherwise nullopt.
        const auto object = arguments.size() == 3 ? std::optional(arguments[2]) : std::nullopt;
        switch (runtime::DistributedNotificationCenter::post(appFolder, name, object)) {
        // Both outcomes count as success: with no app running, nobody observes the post.
        case runtime::IpcDelivery::taken:
        case runtime::IpcDelivery::notRunning:
            return nullptr;
        case runtime::IpcDelivery::refused:
            // The message is rebuilt here only to ask ipcFault what is wrong with it, with "is not
            // well-formed" as the fallback text.
            throw UsageError("notify: that notification " +
                             std::string(runtime::ipcFault(runtime::IpcMessage::notification(name, object))
                                             .value_or("is not well-formed")));
        case runtime::IpcDelivery::failed:
            // Falls through to the throw after the switch, which also catches any outcome not
            // listed.
            break;
        case runtime::IpcDelivery::unanswered:
            throw NotFound("notify: the notification did not get through to the running app");
        case runtime::IpcDelivery::timedOut:
            throw NotFound("notify: the running app did not answer the notification within " +
                           std::to_string(runtime::ipcAnswerSeconds) + " s");
        }
        throw NotFound("notify: the running app could not be reached");
    });
}

} // namespace platform::host
