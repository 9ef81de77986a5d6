// The program: one status window that runs one send three seconds after it appears and ends
// when the user clicks its bottom bar. No command line, no variables of our own.
#include "app_win32/program.h"

int main() { return dazizud::RunStatusWindowProgram(); }
