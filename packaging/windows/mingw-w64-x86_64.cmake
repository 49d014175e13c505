# Cross-builds the Windows edition with Debian's MinGW-w64 (scripts/windows.sh).
# TP_WINDOWS_DEPS names the folder where SDL2, libpng, zlib and GoogleTest
# were installed, built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The -posix compilers: the -win32 ones have no std::thread.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(TP_WINDOWS_DEPS "" CACHE PATH "Where the Windows builds of SDL2, libpng and zlib are")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TP_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH ${TP_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${TP_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, so a DLL's import library is never taken.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# One program with nothing beside it: the compiler's own runtime libraries
# are linked in too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
