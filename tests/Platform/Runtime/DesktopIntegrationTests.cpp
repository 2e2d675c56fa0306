/*
 * Checks the Linux desktop integration pieces. DesktopEntry renders a .desktop file with its Exec
 * path quoted as one argument, LoginItem writes and removes an autostart entry under a config
 * folder, and the URL-scheme code installs an entry and adds a default handler to mimeapps.list.
 * Each test works inside a TempDir, and XdgPaths is given a fake environment, so the user's real
 * folders are never touched.
 */
#include "Foundation/AtomicFile.hpp"
#include "Platform/Runtime/DesktopEntry.hpp"
#include "Platform/Runtime/LoginItem.hpp"
#include "Platform/Runtime/UrlScheme.hpp"
#include "Support/TempDir.hpp"

#include <gtest/gtest.h>
#include <map>

namespace platform::runtime {
namespace {

using corvelane::testkit::TempDir;

// An entry whose command line ends in %u, the field code for one URL; its mime types stay empty
// unless a test sets them.
DesktopEntry appEntry(std::filesystem::path executable) {
    return DesktopEntry{"Corvelane", std::move(executable), "%u", {}};
}

TEST(DesktopEntry, QuotesTheExecutableSoItsPathIsOneArgument) {
    // The path mixes quotes, a dollar sign, a percent sign and a backslash, each of which needs
    // escaping on the Exec line.
    auto entry = appEntry("/opt/My \"Apps\"/$HOME/100%/a\\b/Corvelane");
    entry.mimeTypes = {"x-scheme-handler/corvelane"};
    // In the written file a quote becomes \\", $ becomes \\$ and one backslash becomes four,
    // because inside the quotes each gets a backslash and the key's string escaping then doubles
    // every backslash; % becomes %% so it is not read as a field code.
    EXPECT_EQ(entry.text(), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Corvelane\n"
                            "Exec=\"/opt/My \\\\\"Apps\\\\\"/\\\\$HOME/100%%/a\\\\\\\\b/Corvelane\" %u\n"
                            "Terminal=false\nMimeType=x-scheme-handler/corvelane;\n");

    // A relative path, a newline that would start a key of its own, and a byte that is not UTF-8
    // each make text() return nothing.
    for (const char* bad : {"relative/Corvelane", "/opt/a\nExec=evil", "/opt/\xFF/Corvelane"}) {
        EXPECT_FALSE(appEntry(bad).text()) << bad;
    }
}

TEST(LoginItem, AnAutostartEntryComesAndGoes) {
    TempDir config;
    const LoginItem item(config.path(), "app.ostrel.corvelane",
                         appEntry("/opt/Corvelane.app/Contents/MacOS/Corvelane"));
    // The entry file is named after the identifier inside the config folder's autostart folder.
    EXPECT_EQ(item.file(), config / "autostart/app.ostrel.corvelane.desktop");
    EXPECT_FALSE(item.isRegistered());
    item.unregisterItem(); // nothing to remove is no failure

    item.registerItem();
    ASSERT_TRUE(item.isRegistered());
    // The written file carries the quoted executable path on its Exec line.
    EXPECT_NE(base::readWholeFile(item.file())->find("Exec=\"/opt/Corvelane.app/Contents/MacOS/Corvelane\""),
              std::string::npos);
    item.unregisterItem();
    EXPECT_FALSE(item.isRegistered());
}

TEST(LoginItem, FailuresCarryASentence) {
    TempDir config;
    // A plain file where the autostart folder belongs makes registering fail.
    base::writeFileAtomically(config / "autostart", "a file where the folder goes");
    const LoginItem blocked(config.path(), "app.ostrel.corvelane", appEntry("/opt/Corvelane"));
    EXPECT_THROW(blocked.registerItem(), LoginItemError);
    // The identifier is refused when the item is constructed, before any file is touched.
    EXPECT_THROW(LoginItem(config.path(), "../escape", appEntry("/opt/Corvelane")), LoginItemError);
    // The bad executable path is only refused at registerItem, where the entry's text cannot be
    // made.
    const LoginItem unsafe(config.path(), "app.ostrel.corvelane", appEntry("/opt/a\nb"));
    EXPECT_THROW(unsafe.registerItem(), LoginItemError);
}

TEST(UrlScheme, TheDefaultOpenerIsAddedOnlyWhereNoneIsChosen) {
    const std::string ours = "x-scheme-handler/corvelane=app.ostrel.corvelane.desktop;";
    // With an empty list, a defaults group is created holding just our line.
    EXPECT_EQ(withDefaultApplication("", "x-scheme-handler/corvelane", "app.ostrel.corvelane.desktop"),
              "[Default Applications]\n" + ours + "\n");
    // In an existing defaults group our line goes directly below the group's header, ahead of the
    // lines already there, and other groups stay as they were.
    EXPECT_EQ(withDefaultApplication("[Added Associations]\ntext/plain=a.desktop;\n[Default Applications]\n"
                                     "text/html=b.desktop;\n",
                                     "x-scheme-handler/corvelane", "app.ostrel.corvelane.desktop"),
              "[Added Associations]\ntext/plain=a.desktop;\n[Default Applications]\n" + ours +
                  "\ntext/html=b.desktop;\n");
    // A choice already made is recognised even with spaces around the equals sign, and the text
    // comes back unchanged.
    const std::string chosen = "[Default Applications]\nx-scheme-handler/corvelane = other.desktop;\n";
    EXPECT_EQ(withDefaultApplication(chosen, "x-scheme-handler/corvelane", "app.ostrel.corvelane.desktop"),
              chosen);
    // Only the defaults group counts.
    EXPECT_EQ(withDefaultApplication("[Added Associations]\nx-scheme-handler/corvelane=x.desktop;",
                                     "x-scheme-handler/corvelane", "app.ostrel.corvelane.desktop"),
              "[Added Associations]\nx-scheme-handler/corvelane=x.desktop;\n\n[Default Applications]\n" +
                  ours + "\n");
}

TEST(UrlScheme, RegistersTheEntryAndTheDefaultInTheUsersFolders) {
    TempDir home;
    const std::map<std::string, std::string> environment = {{"XDG_DATA_HOME", (home / "data").string()},
                                                            {"XDG_CONFIG_HOME", (home / "config").string()}};
    // The lookup answers only from the two entries in the map and gives nothing for any other
    // variable.
    const XdgPaths paths([&](std::string_view name) -> std::optional<std::string> {
        const auto found = environment.find(std::string(name));
        return found == environment.end() ? std::nullopt : std::optional(found->second);
    });
    // The entry goes to the data home's applications folder and the default to mimeapps.list in
    // the config home.
    ASSERT_TRUE(registerUrlScheme(paths, "app.ostrel.corvelane", appEntry("/opt/Corvelane"), "corvelane"));
    const auto entry = base::readWholeFile(home / "data/applications/app.ostrel.corvelane.desktop");
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->find("MimeType=x-scheme-handler/corvelane;\n"), std::string::npos);
    EXPECT_NE(entry->find(" %u\n"), std::string::npos);
    EXPECT_EQ(base::readWholeFile(home / "config/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/corvelane=app.ostrel.corvelane.desktop;\n");

    // A list that cannot be read is never replaced.
    std::filesystem::remove(home / "config/mimeapps.list");
    // A folder at the list's path cannot be read as a file, so registering reports failure and
    // leaves it where it is.
    std::filesystem::create_directory(home / "config/mimeapps.list");
    EXPECT_FALSE(registerUrlScheme(paths, "app.ostrel.corvelane", appEntry("/opt/Corvelane"), "corvelane"));
    EXPECT_TRUE(std::filesystem::is_directory(home / "config/mimeapps.list"));
}

} // namespace
} // namespace platform::runtime
