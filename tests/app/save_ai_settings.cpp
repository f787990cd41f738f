// Saves the AI settings and key as the settings page does: save_ai_settings ENDPOINT MODEL KEY, into the
// settings file of the environment and the Secret Service of the session bus.
#include <iostream>

#include "assistant/ai_service.h"
#include "core/manual_scheduler.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: save_ai_settings ENDPOINT MODEL KEY\n";
    return 2;
  }
  quorvel::ManualScheduler scheduler;
  try {
    quorvel::AIService service(scheduler, quorvel::aiSettingsFileForEnvironment());
    service.save({argv[1], argv[2]}, std::string(argv[3]));
  } catch (const std::exception& error) {
    std::cerr << "save_ai_settings: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
