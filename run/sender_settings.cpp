#include "run/sender_settings.h"

#include <string>
#include <vector>

#include "files/existing_file.h"
#include "files/settings_file.h"

namespace dazizud {

void ReadSenderSettings(const WorkingFolder& folder, SenderState& form) {
  const std::string path = folder.SettingsFile();
  if (!IsExistingFile(path)) return;
  const std::vector<std::string> lines = LoadSettingsFile(path);
  form.user = SettingValue(lines, "user");
  form.pass = SettingValue(lines, "pass");
  form.vergino = SettingValue(lines, "vergino");
  form.from_mail = SettingValue(lines, "gondericimail");
  form.lis = SettingValue(lines, "lis");
}

}  // namespace dazizud
