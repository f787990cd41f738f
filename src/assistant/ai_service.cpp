#include "assistant/ai_service.h"

#include "assistant/ai_settings_file.h"
#include "core/build_config.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text.h"

namespace quorvel {
namespace {

constexpr std::size_t maximumKeyCharacters = 8'192;

}  // namespace

AIService::AIService(Scheduler& scheduler, std::shared_ptr<SecretStore> secrets, std::string file, KeyReader keyReader)
    : scheduler_(scheduler),
      file_(std::move(file)),
      secretService_(std::string(build::appIdentifier) + ".native.ai"),
      keyReader_(std::move(keyReader)),
      secrets_(std::move(secrets)) {
  files::removeStaleTemporaries(file_);
  auto read = files::readStore(file_);
  if (read.status == files::ReadStatus::missing) return;
  auto decoded = read.status == files::ReadStatus::ok ? decodeAISettings(read.bytes) : std::nullopt;
  if (decoded) {
    settings_ = std::move(*decoded);
    return;
  }
  damaged_ = true;
  const std::string_view reason =
      read.status == files::ReadStatus::ok ? "it is not valid AI settings" : files::failureReason(read.status);
  logLine("AI settings " + file_ + " cannot be loaded (" + std::string(reason) +
          "); it is left as it is and not saved over in this run");
}

AIService::~AIService() {
  guard_.revoke();
  // A turn's thread stops its transfer on the cancellation and then touches nothing of the service.
  for (auto& [id, turn] : running_) {
    turn.cancellation.cancel();
    scheduler_.post([completion = std::move(turn.completion)] { completion(Cancelled{}); });
  }
}

void AIService::save(const AISettings& settings, const std::optional<std::string>& newKey) {
  if (damaged_) throw AIFailure::storage();
  settings.validatedURL();
  if (newKey) {
    const bool breaksLine = newKey->find_first_of("\r\n") != std::string::npos;
    if (breaksLine || text::characterCount(*newKey) > maximumKeyCharacters) throw AIFailure::configuration();
  }
  if (newKey && !newKey->empty()) {
    if (secrets_->save(secretService_, settings.endpoint, *newKey) != SecretStore::Status::ok) {
      throw AIFailure::storage();
    }
  }
  if (auto error = files::writeAtomically(file_, encodeAISettings(settings))) throw SettingsFileError(*error);
  adopt(settings);
}

void AIService::reload() {
  auto read = files::read(file_);
  auto decoded = read.status == files::ReadStatus::ok ? decodeAISettings(read.bytes) : std::nullopt;
  if (!decoded) return;
  damaged_ = false;
  adopt(*decoded);
}

void AIService::adopt(const AISettings& settings) {
  if (settings_ == settings) return;
  settings_ = settings;
  if (settingsChanged) settingsChanged();
}

void AIService::removeKey() {
  if (secrets_->remove(secretService_, settings_.endpoint) == SecretStore::Status::failed) {
    throw AIFailure::storage();
  }
}

std::optional<std::string> AIService::key(const AISettings& settings) const { return keySource().read(settings); }

std::optional<std::string> AIService::KeySource::read(const AISettings& settings) const {
  if (reader) {
    try {
      return reader(settings);
    } catch (const AIFailure&) {
      throw;
    } catch (const std::exception& error) {
      logLine(std::string("AI key reader failed: ") + error.what());
      throw AIFailure::missingKey();
    }
  }
  auto found = secrets->find(service, settings.endpoint);
  switch (found.status) {
    case SecretStore::Status::notFound:
      return std::nullopt;
    case SecretStore::Status::failed:
      throw AIFailure::missingKey();
    case SecretStore::Status::ok:
      break;
  }
  if (!text::isValidUtf8(found.secret)) throw AIFailure::missingKey();
  return std::move(found.secret);
}

}  // namespace quorvel
