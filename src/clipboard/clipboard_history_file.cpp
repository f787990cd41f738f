#include "clipboard/clipboard_history_file.h"

#include <glib.h>

#include <nlohmann/json.hpp>
#include <set>

#include "assistant/base64.h"
#include "core/audit_root.h"
#include "core/json_limits.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr std::size_t maximumIDBytes = 64;

std::optional<std::string> decodedBase64(const std::string& text) {
  // GLib skips what is not Base64; a round trip shows that nothing was skipped.
  gsize length = 0;
  g_autofree guchar* bytes = g_base64_decode(text.c_str(), &length);
  std::string decoded(reinterpret_cast<const char*>(bytes), length);
  std::string again;
  appendBase64(again, decoded);
  if (again != text) return std::nullopt;
  return decoded;
}

std::optional<ClipboardEntry> decodedEntry(const json& record) {
  if (!record.is_object()) return std::nullopt;
  auto id = record.find("id");
  auto kind = record.find("kind");
  auto pinned = record.find("pinned");
  auto copiedAt = record.find("copiedAt");
  if (id == record.end() || !id->is_string() || id->get_ref<const std::string&>().empty() ||
      id->get_ref<const std::string&>().size() > maximumIDBytes) {
    return std::nullopt;
  }
  if (kind == record.end() || !kind->is_string()) return std::nullopt;
  if (pinned == record.end() || !pinned->is_boolean()) return std::nullopt;
  if (copiedAt == record.end() || !copiedAt->is_number_integer()) return std::nullopt;

  std::optional<ClipboardEntry> entry;
  const auto& kindName = kind->get_ref<const std::string&>();
  if (kindName == "text") {
    auto text = record.find("text");
    if (text == record.end() || !text->is_string()) return std::nullopt;
    entry = textEntry(id->get<std::string>(), text->get<std::string>(), copiedAt->get<std::int64_t>());
  } else if (kindName == "image") {
    auto png = record.find("png");
    if (png == record.end() || !png->is_string()) return std::nullopt;
    auto bytes = decodedBase64(png->get_ref<const std::string&>());
    if (!bytes) return std::nullopt;
    entry = imageEntry(id->get<std::string>(), std::move(*bytes), copiedAt->get<std::int64_t>());
  }
  if (entry) entry->pinned = pinned->get<bool>();
  return entry;
}

}  // namespace

std::string clipboardHistoryFileForEnvironment() { return applicationDataFile("clipboard-history.json"); }

std::string encodeClipboardHistory(const std::vector<ClipboardEntry>& entries) {
  // Written record by record: a document tree would hold a second copy of every entry.
  std::string out = "{\"entries\":[";
  for (const auto& entry : entries) {
    if (out.back() != '[') out += ',';
    json record = {{"id", entry.id}, {"pinned", entry.pinned}, {"copiedAt", entry.copiedAt}};
    record["kind"] = entry.kind == ClipboardEntry::Kind::text ? "text" : "image";
    std::string head = record.dump(-1, ' ', false, json::error_handler_t::replace);
    head.pop_back();  // the closing brace: the contents follow
    out += head;
    if (entry.kind == ClipboardEntry::Kind::text) {
      out += ",\"text\":";
      out += json(entry.content).dump(-1, ' ', false, json::error_handler_t::replace);
    } else {
      out += ",\"png\":\"";
      appendBase64(out, entry.content);
      out += '"';
    }
    out += '}';
  }
  out += "]}";
  return out;
}

std::optional<std::vector<ClipboardEntry>> decodeClipboardHistory(std::string_view text) {
  auto parsed = json_limits::parse(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto records = parsed->find("entries");
  if (records == parsed->end() || !records->is_array()) return std::nullopt;
  std::vector<ClipboardEntry> entries;
  std::set<std::string> ids;
  for (const auto& record : *records) {
    auto entry = decodedEntry(record);
    if (!entry || !ids.insert(entry->id).second) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace quorvel
