# The source list of every library, one list per room, shared by the desktop
# build (CMakeLists.txt), the web build (web/CMakeLists.txt) and the Windows
# build (windows/CMakeLists.txt). A new file in
# a room joins its library; WENDRIX2_ROOT is the source tree's top.

# The file layer every program reads and writes its files through.
file(GLOB WENDRIX2_FILES_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/files/*.cpp)
# Each system has its file layer of its own: POSIX's for the desktop and web
# builds, Win32's for Windows.
set(WENDRIX2_FILES_WINDOWS_SOURCES ${WENDRIX2_FILES_SOURCES})
list(REMOVE_ITEM WENDRIX2_FILES_SOURCES ${WENDRIX2_ROOT}/src/files/windows_files.cpp)
list(REMOVE_ITEM WENDRIX2_FILES_WINDOWS_SOURCES ${WENDRIX2_ROOT}/src/files/posix_files.cpp)

# The game without any platform: the shared records and every room of play.
file(GLOB WENDRIX2_GAME_SOURCES CONFIGURE_DEPENDS
    ${WENDRIX2_ROOT}/src/core/*.cpp ${WENDRIX2_ROOT}/src/pixels/*.cpp ${WENDRIX2_ROOT}/src/mix/*.cpp
    ${WENDRIX2_ROOT}/src/gfx/*.cpp ${WENDRIX2_ROOT}/src/audio/*.cpp ${WENDRIX2_ROOT}/src/input/*.cpp
    ${WENDRIX2_ROOT}/src/world/*.cpp ${WENDRIX2_ROOT}/src/objects/*.cpp ${WENDRIX2_ROOT}/src/scenes/*.cpp
    ${WENDRIX2_ROOT}/src/demo/*.cpp ${WENDRIX2_ROOT}/src/shell/*.cpp)
# The process entry is the program's, not the library's: the page has its own.
set(WENDRIX2_GAME_ENTRY ${WENDRIX2_ROOT}/src/shell/main.cpp)
list(REMOVE_ITEM WENDRIX2_GAME_SOURCES ${WENDRIX2_GAME_ENTRY})

# The port's options file, flags, layout and pause, without SDL.
file(GLOB WENDRIX2_PORT_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/port/*.cpp)
# Its directory lock is the system's own: flock on POSIX, an unshared file on Windows.
set(WENDRIX2_PORT_WINDOWS_SOURCES ${WENDRIX2_PORT_SOURCES})
list(REMOVE_ITEM WENDRIX2_PORT_SOURCES ${WENDRIX2_ROOT}/src/platform/port/windows_directory_lock.cpp)
list(REMOVE_ITEM WENDRIX2_PORT_WINDOWS_SOURCES ${WENDRIX2_ROOT}/src/platform/port/directory_lock.cpp)
# The MIDI synthesizer on FluidSynth.
file(GLOB WENDRIX2_SYNTH_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/synth/*.cpp)
# The desktop platform on SDL.
file(GLOB WENDRIX2_SDL_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/sdl/*.cpp)
# Its screenshots need libpng, which the page's build has not: the page leaves them out.
set(WENDRIX2_SDL_SCREENSHOT_SOURCES ${WENDRIX2_ROOT}/src/platform/sdl/sdl_screenshot.cpp)
list(REMOVE_ITEM WENDRIX2_SDL_SOURCES ${WENDRIX2_SDL_SCREENSHOT_SOURCES})
# The page's platform around the SDL one, with the page's sound output.
file(GLOB WENDRIX2_WEB_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/web/*.cpp)
# The Win32 pieces of the Windows build, under the SDL and headless platforms.
file(GLOB WENDRIX2_WINDOWS_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/windows/*.cpp)
# The platform of the tests and the headless runner.
file(GLOB WENDRIX2_HEADLESS_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/headless/*.cpp)

# Sonvale: the settings file's sound switch, and its dialog.
set(SONVALE_FILE_SOURCES ${WENDRIX2_ROOT}/src/sonvale/sound_switch_file.cpp)
set(SONVALE_WINDOW_SOURCES ${WENDRIX2_ROOT}/src/sonvale/sonvale_main.cpp)
set(SONVALE_WIN32_SOURCES ${WENDRIX2_ROOT}/src/sonvale/sonvale_win32.cpp ${WENDRIX2_ROOT}/src/sonvale/sonvale.rc)

# wendrix2-setup: its files and command line, and its window.
set(WENDRIX2_SETUP_SOURCES ${WENDRIX2_ROOT}/src/setup/bindings_file.cpp ${WENDRIX2_ROOT}/src/setup/setup_choices.cpp
    ${WENDRIX2_ROOT}/src/setup/setup_save.cpp ${WENDRIX2_ROOT}/src/setup/command_line.cpp)
# What both of its windows show and do on their pages, then each window: GTK's,
# and Win32's property sheet with its resources.
set(WENDRIX2_SETUP_PAGES_SOURCES ${WENDRIX2_ROOT}/src/setup/setup_pages.cpp)
set(WENDRIX2_SETUP_WINDOW_SOURCES ${WENDRIX2_ROOT}/src/setup/main.cpp ${WENDRIX2_ROOT}/src/setup/setup_window.cpp
    ${WENDRIX2_SETUP_PAGES_SOURCES})
set(WENDRIX2_SETUP_WIN32_SOURCES ${WENDRIX2_ROOT}/src/setup/setup_win32_main.cpp
    ${WENDRIX2_ROOT}/src/setup/setup_win32.cpp ${WENDRIX2_ROOT}/src/setup/setup_win32.rc ${WENDRIX2_SETUP_PAGES_SOURCES})
# On Windows its library also reads Win32's key messages, for the sheet and its tests.
set(WENDRIX2_SETUP_WIN32_KEYS_SOURCES ${WENDRIX2_ROOT}/src/setup/win32_key_codes.cpp)
