# The system libraries, as imported targets found through pkg-config.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL12 REQUIRED IMPORTED_TARGET sdl SDL_image SDL_mixer)
# ALSA, which SDL plays through on Linux: only to keep its own messages out of stderr.txt.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# Xlib, under SDL on X11: only to end the game cleanly when its display goes away.
pkg_check_modules(XLIB REQUIRED IMPORTED_TARGET x11)
find_package(OpenGL REQUIRED)
add_library(Orbalon::SDL INTERFACE IMPORTED)
target_link_libraries(Orbalon::SDL INTERFACE PkgConfig::SDL12)
add_library(Orbalon::GL INTERFACE IMPORTED)
target_link_libraries(Orbalon::GL INTERFACE OpenGL::GL)
