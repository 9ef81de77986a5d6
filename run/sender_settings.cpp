/*
 * Fills the sender's login and identity fields of the form from the working folder's settings
 * file, and leaves the form as it was when that file is absent.
 */
#include "run/sender_settings.h"

#include <string>
#include <vector>

#include "files/settings_file.h"
#include "platform/file_kind.h"

namespace dazizud {

void ReadSenderSettings(const WorkingFolder& folder, SenderState& form) {
  const std::string path = folder.SettingsFile();
  // A missing path or a directory returns here, so the values already in the form stay.
  if (!IsRegularFile(path)) return;
  const std::vector<std::string> lines = LoadSettingsFile(path);
  form.user_name = SettingValue(lines, "user");
  form.password = SettingValue(lines, "pass");
  form.sender_tax_number = SettingValue(lines, "vergino");
  form.sender_alias = SettingValue(lines, "gondericimail");
  form.logo_choice = SettingValue(lines, "lis");
}

}  // namespace dazizud
