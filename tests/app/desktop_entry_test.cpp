#include "launcher/desktop_entry.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

// What GIO's own reading says the menus show for the desktop `desktop`.
std::optional<std::string> gioShownName(const std::string& path, const char* desktop) {
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(path.c_str());
  if (!info || g_desktop_app_info_get_is_hidden(info) || g_desktop_app_info_get_nodisplay(info) ||
      !g_desktop_app_info_get_show_in(info, desktop))
    return std::nullopt;
  return std::string(g_app_info_get_name(G_APP_INFO(info)));
}

// Entries that each exercise one of the desktop's rules, written as a user or a package could.
const std::vector<std::pair<std::string, std::string>> trickyEntries{
    {"plain", "[Desktop Entry]\nType=Application\nName=Plain\nExec=true %U\n"},
    {"hidden", "[Desktop Entry]\nType=Application\nName=Gone\nExec=true\nHidden=true\n"},
    {"hidden-not-a-boolean", "[Desktop Entry]\nType=Application\nName=Kept\nExec=true\nHidden=yes\n"},
    {"no-display", "[Desktop Entry]\nType=Application\nName=Quiet\nExec=true\nNoDisplay=true\n"},
    {"only-gnome", "[Desktop Entry]\nType=Application\nName=Only GNOME\nExec=true\nOnlyShowIn=GNOME;\n"},
    {"not-gnome", "[Desktop Entry]\nType=Application\nName=Not GNOME\nExec=true\nNotShowIn=GNOME;Unity;\n"},
    {"only-empty", "[Desktop Entry]\nType=Application\nName=Nowhere\nExec=true\nOnlyShowIn=\n"},
    {"both-lists", "[Desktop Entry]\nType=Application\nName=Both\nExec=true\nOnlyShowIn=KDE;\nNotShowIn=KDE;GNOME;\n"},
    {"try-installed", "[Desktop Entry]\nType=Application\nName=Try\nTryExec=true\nExec=true\n"},
    {"try-missing", "[Desktop Entry]\nType=Application\nName=Try Missing\nTryExec=/nonexistent/tool\nExec=true\n"},
    {"try-empty", "[Desktop Entry]\nType=Application\nName=Try Empty\nTryExec=\nExec=true\n"},
    {"exec-missing", "[Desktop Entry]\nType=Application\nName=No Program\nExec=quorvel-no-such-program --x\n"},
    {"exec-quoted", "[Desktop Entry]\nType=Application\nName=Quoted\nExec=\"/usr/bin/env\" 'a b'\n"},
    {"exec-unparsable", "[Desktop Entry]\nType=Application\nName=Unterminated\nExec='true\n"},
    {"exec-absent", "[Desktop Entry]\nType=Application\nName=No Exec\n"},
    {"exec-empty", "[Desktop Entry]\nType=Application\nName=Empty Exec\nExec=\n"},
    {"link", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n"},
    {"no-type", "[Desktop Entry]\nName=Untyped\nExec=true\n"},
    {"second-group", "[Other]\nX=1\n[Desktop Entry]\nType=Application\nName=Late Group\nExec=true\n"},
    {"localized", "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\nExec=true\n"},
    {"escaped", "[Desktop Entry]\nType=Application\nName=\\sSpaced\\tTab\nExec=true\n"},
    {"unnamed", "[Desktop Entry]\nType=Application\nExec=true\n"},
    {"damaged", "[Desktop Entry]\nType=Application\nName=Broken\nthis line is no key\n"},
    {"empty", ""},
};

}  // namespace

TEST(DesktopEntry, ShowsWhatGioShowsForEveryRule) {
  testing::TempFolder root;
  for (const auto& [id, text] : trickyEntries) {
    const std::string path = root / (id + ".desktop");
    std::ofstream(path) << text;
    const auto entry = DesktopEntry::read(path);
    for (const char* desktop : {"GNOME", "KDE", "XFCE"}) {
      ProgramLookup programs;
      const auto ours = entry ? shownName(*entry, {desktop}, programs) : std::nullopt;
      EXPECT_EQ(ours, gioShownName(path, desktop)) << id << " on " << desktop;
    }
  }
  EXPECT_FALSE(DesktopEntry::read(root / "missing.desktop"));
}

// The icon comes from the scanned line, without GIO reading the file again, and is the one GIO shows.
TEST(DesktopEntry, TheIconIsTheOneGioShows) {
  testing::TempFolder root;
  const std::vector<std::string> lines{
      "Icon=accessories-text-editor\n", "Icon=tool.png\n", "Icon=tool.svg\n", "Icon=tool.xpm\n",
      "Icon=tool.svg.png\n", "Icon=tool.jpeg\n", "Icon=/opt/tool/Tool Icon.png\n",
      "Icon=plain\nIcon[de]=lokal\n", "",
  };
  for (const auto& line : lines) {
    const std::string path = root / "icon.desktop";
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n" << line;
    const auto entry = DesktopEntry::read(path);
    ASSERT_TRUE(entry) << line;
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(path.c_str());
    GIcon* expected = g_app_info_get_icon(G_APP_INFO(info));
    g_autoptr(GIcon) ours = desktopEntryIcon(entry->icon);
    if (!expected) {
      EXPECT_EQ(ours, nullptr) << line;
      continue;
    }
    ASSERT_NE(ours, nullptr) << line;
    g_autofree gchar* want = g_icon_to_string(expected);
    g_autofree gchar* got = g_icon_to_string(ours);
    EXPECT_STREQ(got, want) << line;
  }
  // GIO makes a nameless theme icon of an empty line, which draws as a broken image: the row's symbol
  // stands in instead.
  EXPECT_EQ(desktopEntryIcon(""), nullptr);
}

TEST(DesktopEntry, TheFirstListedDesktopThatEitherListNamesDecides) {
  DesktopEntry entry;
  entry.onlyShowIn = std::vector<std::string>{"KDE"};
  entry.notShowIn = {"GNOME"};
  ProgramLookup programs;
  EXPECT_EQ(shownName(entry, {"ubuntu", "KDE", "GNOME"}, programs), "Unnamed");
  EXPECT_EQ(shownName(entry, {"GNOME", "KDE"}, programs), std::nullopt);
  EXPECT_EQ(shownName(entry, {}, programs), std::nullopt);
}

TEST(DesktopEntry, CurrentDesktopsSplitTheVariable) {
  testing::ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"};
  EXPECT_EQ(currentDesktops(), (std::vector<std::string>{"ubuntu", "GNOME"}));
  testing::ScopedEnv none{"XDG_CURRENT_DESKTOP", nullptr};
  EXPECT_TRUE(currentDesktops().empty());
}

}  // namespace quorvel
