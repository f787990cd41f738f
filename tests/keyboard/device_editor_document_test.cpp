#include "keyboard/device_editor_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Resources/ with bridge.js, native-shell.css and Editor/{device.html, assets/}.
class DeviceEditorDocumentTest : public ::testing::Test {
 protected:
  DeviceEditorDocumentTest() {
    write(editor / "assets" / "index-a1.js", "console.log('</script>')");
    write(editor / "assets" / "index-b2.css", "body{color:red}");
    write(editor / "assets" / "nested" / "deep.js", "deep()");
    write(editor / "assets" / "latin1.js", std::string("caf\xE9"));
    write(editor / "assets" / "notes.txt", "notes");
  }

  std::string document() { return deviceEditorDocument(editor.string()); }

  quorvel::testing::TempFolder folder;
  fs::path editor = folder.path() / "Resources" / "Editor";
};

TEST_F(DeviceEditorDocumentTest, InlinesTheBundlersTagsOnly) {
  write(editor / "device.html",
        R"(<html><head><meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'">)"
        R"(<script type="module" crossorigin src="./assets/index-a1.js"></script>)"
        R"(<link rel="stylesheet" crossorigin href="./assets/index-b2.css">)"
        R"(<script src="./assets/index-a1.js"></script>)"
        R"(<script type="module" crossorigin src="./assets/nested/deep.js"></script>)"
        R"(<script type="module" crossorigin src="./assets/latin1.js"></script>)"
        R"(<script type="module" crossorigin src="./assets/notes.txt"></script>)"
        R"(</head><body></body></html>)");
  const std::string html = document();
  EXPECT_NE(html.find(R"(<script type="module">console.log('<\/script>')</script>)"), std::string::npos) << html;
  EXPECT_NE(html.find("<style>body{color:red}</style>"), std::string::npos);
  EXPECT_EQ(html.find(R"(crossorigin src="./assets/index-a1.js")"), std::string::npos);
  EXPECT_EQ(html.find(R"(crossorigin href="./assets/index-b2.css")"), std::string::npos);
  // Other forms, subfolders, text that is not UTF-8 and other extensions stay as written.
  for (const char* kept : {R"(<script src="./assets/index-a1.js"></script>)", R"(src="./assets/nested/deep.js")",
                           R"(src="./assets/latin1.js")", R"(src="./assets/notes.txt")"}) {
    EXPECT_NE(html.find(kept), std::string::npos) << kept;
  }
  EXPECT_NE(html.find("script-src 'self' 'unsafe-inline'; style-src"), std::string::npos);
}

TEST_F(DeviceEditorDocumentTest, NativeStyleGoesBeforeEveryHeadEnd) {
  write(editor / "device.html", "<html><head></head><body><pre></head></pre></body></html>");
  EXPECT_EQ(document(), "<html><head></head><body><pre></head></pre></body></html>");  // no native style sheet
  write(folder.path() / "Resources" / "native-shell.css", ":root{--x:1}");
  EXPECT_EQ(document(),
            "<html><head><style>:root{--x:1}</style></head><body><pre><style>:root{--x:1}</style></head></pre>"
            "</body></html>");
}

TEST_F(DeviceEditorDocumentTest, MissingFiles) {
  EXPECT_EQ(document(), "Could not load the keyboard editor");
  write(editor / "device.html", std::string("<p>\xFF</p>"));
  EXPECT_EQ(document(), "Could not load the keyboard editor");

  EXPECT_FALSE(deviceEditorBridgeScript(editor.string()));
  write(folder.path() / "Resources" / "bridge.js", "window.bridge=1");
  EXPECT_EQ(deviceEditorBridgeScript(editor.string()), "window.bridge=1");

  // Without an assets folder the page loads as written.
  fs::remove_all(editor / "assets");
  const std::string page = R"(<head><script type="module" crossorigin src="./assets/index-a1.js"></script></head>)";
  write(editor / "device.html", page);
  EXPECT_EQ(document(), page);
}

}  // namespace
}  // namespace quorvel
