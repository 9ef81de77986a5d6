# Cross-builds the Windows executables (64-bit) on Debian with mingw-w64.
# The -posix flavour of the compiler: its C++ library has std::thread and std::mutex, the
# -win32 flavour has neither. Everything is linked statically, so the executables need only
# the DLLs that every Windows installation has. Tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")
set(DAZIZUD_DLLTOOL x86_64-w64-mingw32-dlltool CACHE FILEPATH "Makes import libraries from .def files")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# try_run, CTest and gtest_discover_tests start the executables through wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
