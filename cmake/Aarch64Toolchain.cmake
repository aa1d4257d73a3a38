# Debian's arm64 cross compiler and its multiarch libraries (dpkg --add-architecture arm64), for the
# headless game's cross-processor check (scripts/cross-check.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# pkg-config reads the arm64 packages' files (and the header-only ones shared by every architecture);
# DEADLANE_BULLET_PREFIX names a Bullet built for arm64 to take before Debian's.
set(pc_dirs "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
if(DEADLANE_BULLET_PREFIX)
  set(pc_dirs "${DEADLANE_BULLET_PREFIX}/lib/pkgconfig:${pc_dirs}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${pc_dirs}")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
