# Cross-builds the Windows x86-64 module with Debian's MinGW-w64 (posix thread model: std::thread
# and JUCE's threads need it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(ZIREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZIREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZIREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZIREL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZIREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# JUCE's CMake package and its build-time helper (juceaide) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The C and C++ runtimes and winpthread go into every binary, so a Windows machine with nothing
# installed loads them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release binaries without symbols: the module and zirel-render shrink to about half.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")

# Debian installs JUCE's package under the build machine's multiarch folder, which a cross build
# does not search.
if(NOT JUCE_DIR)
    file(GLOB ZIREL_JUCE_CONFIG /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake)
    if(ZIREL_JUCE_CONFIG)
        list(GET ZIREL_JUCE_CONFIG 0 ZIREL_JUCE_CONFIG)
        get_filename_component(JUCE_DIR "${ZIREL_JUCE_CONFIG}" DIRECTORY CACHE)
    endif()
endif()
