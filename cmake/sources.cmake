# The source list of every library, one list per room, shared by the desktop
# build (CMakeLists.txt) and the web build (web/CMakeLists.txt). A new file in
# a room joins its library; WENDRIX2_ROOT is the source tree's top.

# The file layer every program reads and writes its files through.
file(GLOB WENDRIX2_FILES_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/files/*.cpp)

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
# The MIDI synthesizer on FluidSynth.
file(GLOB WENDRIX2_SYNTH_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/synth/*.cpp)
# The desktop platform on SDL.
file(GLOB WENDRIX2_SDL_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/sdl/*.cpp)
# The page's platform around the SDL one, with the page's synthesizer.
file(GLOB WENDRIX2_WEB_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/web/*.cpp)
# The platform of the tests and the headless runner.
file(GLOB WENDRIX2_HEADLESS_SOURCES CONFIGURE_DEPENDS ${WENDRIX2_ROOT}/src/platform/headless/*.cpp)

# Sonvale: the settings file's sound switch, and its dialog.
set(SONVALE_FILE_SOURCES ${WENDRIX2_ROOT}/src/sonvale/sound_switch_file.cpp)
set(SONVALE_WINDOW_SOURCES ${WENDRIX2_ROOT}/src/sonvale/sonvale_main.cpp)

# wendrix2-setup: its files and command line, and its window.
set(WENDRIX2_SETUP_SOURCES ${WENDRIX2_ROOT}/src/setup/bindings_file.cpp ${WENDRIX2_ROOT}/src/setup/setup_choices.cpp
    ${WENDRIX2_ROOT}/src/setup/command_line.cpp)
set(WENDRIX2_SETUP_WINDOW_SOURCES ${WENDRIX2_ROOT}/src/setup/main.cpp ${WENDRIX2_ROOT}/src/setup/setup_window.cpp)
