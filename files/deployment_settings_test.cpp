#include "files/deployment_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/file_kind.h"
#include "platform/install_folders.h"
#include "tests/support/temp_dir.h"
#include "base/errors.h"

namespace dazizud {
namespace {

// Sets or removes HOME for one test and puts the old value back.
class HomeVariable {
 public:
  explicit HomeVariable(const char* value) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    if (value != nullptr) {
      ::setenv("HOME", value, 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  ~HomeVariable() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(DeploymentSettingsTest, DefaultsComeFromTheBuildAndTheHomeFolder) {
  {
    HomeVariable home("/home/kasa");
    const DeploymentSettings settings = DefaultDeploymentSettings();
    EXPECT_EQ(settings.WorkingFolder, "/home/kasa/DAzizud");
    EXPECT_EQ(settings.ServiceEndpoint, DAZIZUD_DEFAULT_ENDPOINT);
    EXPECT_EQ(settings.ProductDomain, DAZIZUD_DEFAULT_PRODUCT_DOMAIN);
    EXPECT_EQ(settings.ConnectTimeout, DAZIZUD_DEFAULT_CONNECT_TIMEOUT);
    EXPECT_EQ(settings.MaxResponseBytes, DAZIZUD_DEFAULT_MAX_RESPONSE_BYTES);
  }
  HomeVariable no_home(nullptr);
  const std::string folder = DefaultDeploymentSettings().WorkingFolder;
  EXPECT_NE(folder, "/DAzizud") << "the password database gives the home folder";
  EXPECT_TRUE(folder.ends_with("/DAzizud")) << folder;
}

TEST(DeploymentSettingsTest, AFileOverridesTheKeysItHasAndKeepsTheRest) {
  testing::TempDir dir;
  dir.Write("dazizud.ini",
            "\xEF\xBB\xBF# kasa 3\r\n"
            "WorkingFolder=/srv/Çalışma\r\n"
            "serviceendpoint=https://127.0.0.1:8443/DAzizudEDM/DAzizudEDM.svc\n"
            "TrustedCertificates=\n"
            "AcceptInvalidCertificates=1\n"
            "StallTimeout=2\n"
            "MaxResponseBytes=1048576\n");
  DeploymentSettings base;
  base.ProductDomain = "kept.example";
  base.TrustedCertificates = "/old.pem";
  base.ConnectTimeout = 7;
  const DeploymentSettings settings = ReadDeploymentFile(dir.File("dazizud.ini"), base);
  EXPECT_EQ(settings.WorkingFolder, "/srv/Çalışma");
  EXPECT_EQ(settings.ServiceEndpoint, "https://127.0.0.1:8443/DAzizudEDM/DAzizudEDM.svc");
  EXPECT_EQ(settings.ProductDomain, "kept.example");
  EXPECT_EQ(settings.TrustedCertificates, "");
  EXPECT_TRUE(settings.AcceptInvalidCertificates);
  EXPECT_EQ(settings.ConnectTimeout, 7);
  EXPECT_EQ(settings.StallTimeout, 2);
  EXPECT_EQ(settings.MaxResponseBytes, 1048576u);
}

TEST(DeploymentSettingsTest, BadValuesAndBadBytesNameTheFileAndTheKey) {
  testing::TempDir dir;
  const struct {
    const char* content;
    const char* named;
  } cases[] = {
      {"ConnectTimeout=abc", "ConnectTimeout"},
      {"ConnectTimeout=30 ", "ConnectTimeout"},
      {"StallTimeout=0", "StallTimeout"},
      {"StallTimeout=-5", "StallTimeout"},
      {"MaxResponseBytes=99999999999999999999999", "MaxResponseBytes"},
      {"AcceptInvalidCertificates=yes", "AcceptInvalidCertificates"},
      {"AllowLegacyRenegotiation=2", "AllowLegacyRenegotiation"},
      {"Proxy=socks5://127.0.0.1:1080", "Proxy"},
      {"Proxy=https://proxy.example:3128", "Proxy"},
      {"Proxy=http://", "Proxy"},
      {"Proxy=:3128", "Proxy"},
      {"Proxy=http://proxy example:3128", "Proxy"},
      {"WorkingFolder=", "WorkingFolder"},
      {"ServiceEndpoint=", "ServiceEndpoint"},
      {"ProductDomain=\xC3(", "not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    dir.Write("dazizud.ini", c.content);
    try {
      ReadDeploymentFile(dir.File("dazizud.ini"), DeploymentSettings());
      ADD_FAILURE() << "no error raised";
    } catch (const Error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(dir.File("dazizud.ini")), std::string::npos) << message;
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
  }
}

TEST(DeploymentSettingsTest, LegacyRenegotiationAndProxyAreRead) {
  testing::TempDir dir;
  const struct {
    const char* content;
    bool legacy;
    const char* proxy;
  } cases[] = {
      {"", false, ""},
      {"AllowLegacyRenegotiation=1", true, ""},
      {"AllowLegacyRenegotiation=0\nProxy=none", false, "none"},
      {"Proxy=NONE", false, "NONE"},
      {"Proxy=http://proxy.example:3128", false, "http://proxy.example:3128"},
      {"Proxy=HTTP://user:secret@proxy.example:3128", false, "HTTP://user:secret@proxy.example:3128"},
      {"Proxy=proxy.example:8080", false, "proxy.example:8080"},
      {"Proxy=", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    dir.Write("dazizud.ini", c.content);
    const DeploymentSettings settings = ReadDeploymentFile(dir.File("dazizud.ini"), DeploymentSettings());
    EXPECT_EQ(settings.AllowLegacyRenegotiation, c.legacy);
    EXPECT_EQ(settings.Proxy, c.proxy);
  }
}

TEST(DeploymentSettingsTest, TheFileBesideTheExecutableIsRead) {
  testing::TempDir dir;
  dir.Write("dazizud.ini", "ProductDomain=beside.example\n");
  EXPECT_EQ(LoadDeploymentSettings(dir.Path()).ProductDomain, "beside.example");
  dir.MakeDir("empty");
  if (!IsRegularFile(SystemDeploymentFile())) {
    EXPECT_EQ(LoadDeploymentSettings(dir.File("empty")).ProductDomain, DAZIZUD_DEFAULT_PRODUCT_DOMAIN);
  }
  EXPECT_TRUE(IsRegularFile(ExecutableFolder() + "/files_test"));
}

}  // namespace
}  // namespace dazizud
