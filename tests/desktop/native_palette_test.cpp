#include <gtest/gtest.h>

#include <fstream>

#include "core/files.h"
#include "core/preference_keys.h"
#include "desktop/appearance.h"
#include "desktop/native_palette.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

struct ColorCase {
  std::string text;
  int red, green, blue;
};

TEST(NativePaletteTest, ColorReadsHexAfterTheFirstCharacter) {
  const ColorCase cases[] = {
      {"#6650bd", 0x66, 0x50, 0xbd},
      {"#A99AFF", 0xa9, 0x9a, 0xff},
      {"6650bd", 0x06, 0x50, 0xbd},     // the "6" is dropped like a "#"
      {"#ff6650bd", 0x66, 0x50, 0xbd},  // eight digits keep the last six
      {"#6650bg", 0, 0, 0},
      {"#", 0, 0, 0},
      {"", 0, 0, 0},
      {"#1ffffffff", 0, 0, 0},  // beyond 32 bits
      {"#-6650bd", 0, 0, 0},
      {"#0x6650bd", 0, 0, 0},
      {"é123456", 0x12, 0x34, 0x56},  // a multi-byte first character is one character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NativePalette::color(c.text), (RgbColor{c.red / 255.0, c.green / 255.0, c.blue / 255.0}));
  }
}

TEST(NativePaletteTest, FileIsTakenWholeOrNotAtAll) {
  const auto builtIn = NativePalette::builtIn();
  ASSERT_EQ(builtIn.size(), 1u);
  EXPECT_EQ(builtIn[0], (NativePalette{"Halvane Violet", "Violet", "#a99aff", "#6650bd"}));

  testing::TempFolder folder;
  const auto loaded = [&](const std::string& text) {
    std::ofstream(folder / "palettes.json") << text;
    return NativePalette::load(folder / "palettes.json");
  };
  const NativePalette ocean{"ocean", "Ocean", "#6cb6ff", "#1f6fc5"};
  EXPECT_EQ(loaded(R"([{"id":"ocean","label":"Ocean","dark":"#6cb6ff","light":"#1f6fc5","extra":1}])"),
            std::vector{ocean});
  for (const char* rejected : {"[]", "{}", "not json", R"([{"id":"a","label":"A","dark":"#000000"}])",
                               R"([{"id":"ocean","label":"Ocean","dark":"#6cb6ff","light":"#1f6fc5"},
                                   {"id":"a","label":"A","dark":"#000000","light":7}])",
                               R"([{"id":"ocean","label":"Ocean","dark":"#6cb6ff","light":"#1f6fc5"}, 3])"}) {
    SCOPED_TRACE(rejected);
    EXPECT_EQ(loaded(rejected), builtIn);
  }
  EXPECT_EQ(NativePalette::load(folder / "missing.json"), builtIn);
}

TEST(NativePaletteTest, AFileOverTheLimitFallsBackToTheBuiltInPaletteAndSaysWhy) {
  testing::TempFolder folder;
  const std::string file = folder / "palettes.json";
  const std::string ocean = R"([{"id":"ocean","label":"Ocean","dark":"#6cb6ff","light":"#1f6fc5"}])";
  std::ofstream(file) << ocean << std::string(files::maximumStoreBytes, ' ');
  testing::LogCapture log;
  EXPECT_EQ(NativePalette::load(file), NativePalette::builtIn());
  EXPECT_TRUE(log.logged({"palettes", file, "larger than 1 MiB", "built-in palette"}));
}

TEST(NativePaletteTest, SelectedFallsBackToTheFirstPalette) {
  testing::TempFolder config;
  testing::ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().c_str()};
  const std::vector<NativePalette> palettes{{"violet", "Violet", "#a99aff", "#6650bd"},
                                            {"ocean", "Ocean", "#6cb6ff", "#1f6fc5"}};
  auto store = PreferenceStore::suite("palette.selection");
  EXPECT_EQ(NativePalette::selected(*store, palettes).id, "violet");
  store->set(preference_keys::palette, "ocean");
  EXPECT_EQ(NativePalette::selected(*store, palettes).id, "ocean");
  store->set(preference_keys::palette, "Ocean");
  EXPECT_EQ(NativePalette::selected(*store, palettes).id, "violet");
}

TEST(AppearanceTest, ModeDecidesUnlessItFollowsTheSystem) {
  struct Case {
    std::string mode;
    std::optional<unsigned> portal;
    bool toolkitDark;
    bool dark;
  };
  const Case cases[] = {
      {"dark", 2u, false, true},  {"light", 1u, true, false}, {"system", 1u, false, true},
      {"system", 2u, true, false}, {"system", 0u, true, true}, {"system", std::nullopt, false, false},
      {"Dark", 1u, false, true},  // not exactly "dark": follows the system
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(effectivelyDark(appearanceMode(c.mode), portalPrefersDark(c.portal), c.toolkitDark), c.dark);
  }
}

TEST(AppearanceTest, ColorsAndEditorScriptFollowTheEffectiveAppearance) {
  const NativePalette violet{"violet", "Violet", "#a99aff", "#6650bd"};
  const auto dark = NativeColors::of(true, violet);
  EXPECT_EQ(dark.surface, NativePalette::color("#202228"));
  EXPECT_EQ(dark.line, NativePalette::color("#434650"));
  EXPECT_EQ(dark.accent, NativePalette::color("#a99aff"));
  EXPECT_EQ(dark.editorScript(),
            R"(window.__halvaneAppearance = {"mode":"dark","accent":"#a99aff"}; )"
            R"(window.HalvaneAppearance?.apply(window.__halvaneAppearance))");
  const auto light = NativeColors::of(false, violet);
  EXPECT_EQ(light.surface, NativePalette::color("#f7f7f9"));
  EXPECT_EQ(light.line, NativePalette::color("#d6d6e0"));
  EXPECT_EQ(light.workspaceBackground, (RgbColor{247 / 255.0, 247 / 255.0, 249 / 255.0}));
  EXPECT_NE(light.editorScript().find(R"({"mode":"light","accent":"#6650bd"})"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
