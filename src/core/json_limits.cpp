#include "core/json_limits.h"

namespace quorvel::json_limits {
namespace {

// Walks the document without building it (nlohmann's event parser keeps its own stack on the heap)
// and stops at the first container that opens too deep.
class DepthCheck : public nlohmann::json::json_sax_t {
 public:
  explicit DepthCheck(std::size_t limit) : limit_(limit) {}

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool key(string_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool open() { return ++depth_ <= limit_; }
  bool close() {
    --depth_;
    return true;
  }

  std::size_t limit_;
  std::size_t depth_ = 0;
};

}  // namespace

std::optional<nlohmann::json> parse(std::string_view text, std::size_t depth) {
  DepthCheck check(depth);
  if (!nlohmann::json::sax_parse(text, &check)) return std::nullopt;
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace quorvel::json_limits
