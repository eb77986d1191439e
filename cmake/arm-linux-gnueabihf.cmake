# Cross build for 32-bit ARM Linux (ARMv7, hard float) with Debian's toolchain (package
# g++-arm-linux-gnueabihf):
#   cmake -S . -B build/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# GCC notes at every std::sort of doubles that their parameter passing changed in GCC 7.1;
# that concerns only linking with code built before it, so the notes are left out.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
