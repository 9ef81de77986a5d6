// Where an installation keeps its files.
#pragma once

#include <string>

namespace dazizud {

// The folder of the running executable, without a trailing separator (except for the root);
// empty when it cannot be found. The deployment file beside the program is looked up here.
std::string ExecutableFolder();

// The system-wide deployment file, read when none lies beside the program:
// /etc/dazizud/dazizud.ini (the build may change it) on Linux,
// %ProgramData%\DAzizud\dazizud.ini on Windows.
std::string SystemDeploymentFile();

// The working folder when the deployment file names none: DAzizud in the home folder of the
// user that runs the program on Linux (HOME, else the password database), C:\DAzizud on
// Windows.
std::string DefaultWorkingFolder();

}  // namespace dazizud
