// The settings of an installation: where the working folder is, which integrator to talk
// to and how patiently. Built-in defaults come from the build; dazizud.ini overrides them.
#pragma once

#include <cstdint>
#include <string>

namespace dazizud {

struct DeploymentSettings {
  std::string WorkingFolder;        // default: DefaultWorkingFolder()
  std::string ServiceEndpoint;      // the integrator's https URL
  std::string ProductDomain;        // HOSTNAME of the lookup and submission headers
  std::string TrustedCertificates;  // PEM file of extra authorities, may be empty
  bool AcceptInvalidCertificates = false;
  bool AllowLegacyRenegotiation = false;  // TLS with servers that lack secure renegotiation
  std::string Proxy;                      // empty: the system's; "none": direct; else its URL
  long ConnectTimeout = 30;  // seconds
  long StallTimeout = 120;   // seconds without a byte moving
  std::uint64_t MaxResponseBytes = 268435456;
};

// The built-in defaults of this build.
DeploymentSettings DefaultDeploymentSettings();

// Reads one deployment file (strict UTF-8, key=value lines as the settings reader reads
// them) over the given settings. A missing key keeps its value; a value that is not a valid
// number or flag raises dazizud::Error naming the file and the key.
DeploymentSettings ReadDeploymentFile(const std::string& path, DeploymentSettings base);

// The settings of this installation: dazizud.ini in executable_dir (ExecutableFolder()) if
// it exists, else the system's deployment file (SystemDeploymentFile()) if it exists, else
// the defaults.
DeploymentSettings LoadDeploymentSettings(const std::string& executable_dir);

}  // namespace dazizud
