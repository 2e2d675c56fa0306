/*
 * Provides the shell script that replaces the installed bundle with a staged one after the app
 * exits, and the /bin/sh argument list that runs it. The script polls up to 600 times at
 * tenth-second intervals, about a minute, for the process to end. It then moves the old bundle
 * aside and copies the new one in; if the copy fails, it deletes the partial copy and moves the
 * backup back.
 */
#include "OstrelKit/Updater/InstallerScript.hpp"

namespace ostrel::InstallerScript {

const std::string& text() {
    // $1 pid, $2 staged bundle, $3 installed bundle, $4 relaunch flag, $5 executable in the bundle.
    static const std::string script = R"SH(pid=$1
staged=$2
installed=$3
relaunch=$4
executable=$5
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 600 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
backup="$installed.ostrel-old"
rm -rf "$backup"
# A backup that could not be cleared would take the bundle in as a subfolder instead.
if [ ! -e "$backup" ] && [ ! -L "$backup" ] && mv "$installed" "$backup" 2>/dev/null; then
  if cp -R -P "$staged" "$installed" 2>/dev/null; then
    # The staging folder is private to this user; an installed app is readable by everyone:
    # folders 755, files 755 when executable and 644 otherwise, whatever the umask.
    chmod -R u=rwX,go=rX "$installed" 2>/dev/null
    rm -rf "$backup"
  else
    rm -rf "$installed"
    mv "$backup" "$installed"
  fi
fi
rm -rf "$(dirname "$staged")"
if [ "$relaunch" = "1" ] && [ -n "$executable" ]; then
  "$installed/$executable" </dev/null >/dev/null 2>&1 &
fi
exit 0
)SH";
    // Built once on the first call and returned by reference.
    return script;
}

std::vector<std::string> arguments(pid_t processId, const std::filesystem::path& staged,
                                   const std::filesystem::path& installed, bool relaunch,
                                   const std::filesystem::path& executableInBundle) {
    // With sh -c, the word after the script becomes $0, so the process id lands in $1 and the
    // executable path in $5.
    return {"-c",
            text(),
            "ostrel-update",
            std::to_string(processId),
            staged.string(),
            installed.string(),
            relaunch ? "1" : "0",
            executableInBundle.string()};
}

} // namespace ostrel::InstallerScript
