#include "workspace/workspace_document.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string document(const std::string& script, const std::string& style) {
  return "<!doctype html><html><head><meta charset='utf-8'><meta name='viewport' "
         "content='width=device-width,initial-scale=1'><style>" +
         style + "</style></head><body><div id='react-app'></div><script>" + script + "</script></body></html>";
}

TEST(WorkspaceDocument, InlinesScriptAndStyleWithTheScriptEndEscaped) {
  testing::TempFolder resources;
  write(resources / "workspace.js", "a='</script>';b='</SCRIPT>';c='<\\/script';d='</script</script'");
  write(resources / "workspace.css", "body{margin:0}");
  EXPECT_EQ(workspaceDocument(resources.path().string()),
            document("a='<\\/script>';b='</SCRIPT>';c='<\\/script';d='<\\/script<\\/script'", "body{margin:0}"));
}

TEST(WorkspaceDocument, MissingOrUnreadableFilesFallBack) {
  testing::TempFolder resources;
  const std::string missing = "document.body.textContent='Shared interface missing'";
  EXPECT_EQ(workspaceDocument(resources.path().string()), document(missing, ""));
  write(resources / "workspace.js", "ok()");
  write(resources / "workspace.css", "\xff\xfe");
  EXPECT_EQ(workspaceDocument(resources.path().string()), document("ok()", ""));
  write(resources / "workspace.js", "bad('\xc3')");
  EXPECT_EQ(workspaceDocument(resources.path().string()), document(missing, ""));
}

}  // namespace
}  // namespace quorvel
