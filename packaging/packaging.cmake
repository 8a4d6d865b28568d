# Installing like any Linux game: the programs in libexec behind launchers on
# the PATH, the game data read-only in share/wendrix2, menu entries, icon,
# AppStream metadata and man pages; and the Debian package (cpack -G DEB).
# Included at the end of the top CMakeLists.txt, once every program exists.
include(GNUInstallDirs)

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_WORK_DIR ${CMAKE_BINARY_DIR}/packaging)
# Where the project is published. What is not set is left out of the
# package and its metadata, never filled with a made-up address.
set(WENDRIX2_HOMEPAGE "" CACHE STRING "The project's home page, for the package and its AppStream metadata")
set(WENDRIX2_SCREENSHOTS_URL "" CACHE STRING
    "Where docs/screenshots/ is served (a URL ending in /), for the AppStream screenshots")
set(WENDRIX2_MAINTAINER "" CACHE STRING
    "The package's maintainer, as name <address> (Debian requires one; empty: DEBFULLNAME <DEBEMAIL>, else the project)")
# Build folders made before kept a placeholder address as the default: not kept.
if(WENDRIX2_MAINTAINER STREQUAL "The Wendrix2 developers <developers@wendrix2.example.org>")
    set_property(CACHE WENDRIX2_MAINTAINER PROPERTY VALUE "")
endif()
set(WENDRIX2_DEVELOPERS "The Wendrix2 developers")
# Debian requires a maintainer. Whoever builds the package says who they are
# by the option, or as Debian's own tools are told, by DEBFULLNAME and
# DEBEMAIL; without either the project itself is named, at an address under
# .invalid, which says plainly that there is none to write to.
if(WENDRIX2_MAINTAINER)
    set(PACKAGE_MAINTAINER "${WENDRIX2_MAINTAINER}")
elseif(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
    if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
        set(PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
    else()
        set(PACKAGE_MAINTAINER "${WENDRIX2_DEVELOPERS} <$ENV{DEBEMAIL}>")
    endif()
else()
    set(PACKAGE_MAINTAINER "${WENDRIX2_DEVELOPERS} <developers@wendrix2.invalid>")
    message(STATUS "The package names no one to write to as its maintainer: set WENDRIX2_MAINTAINER "
        "(or DEBFULLNAME and DEBEMAIL) to name yourself")
endif()

# The release date of this version, from its entry "## VERSION - DATE" in CHANGELOG.md.
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md release_line REGEX "^## ${version_pattern} - [0-9]+-[0-9]+-[0-9]+$")
if(NOT release_line)
    message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${PROJECT_VERSION} - YYYY-MM-DD\" for this version")
endif()
string(REGEX REPLACE "^## .* - " "" WENDRIX2_RELEASE_DATE "${release_line}")
execute_process(COMMAND date -u -R -d "${WENDRIX2_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE WENDRIX2_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# Generated files carry the release's date, not the build's.
execute_process(COMMAND date -u +%s -d "${WENDRIX2_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE WENDRIX2_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The programs the player starts, each through a launcher of its own name.
set(LAUNCHED_PROGRAMS wendrix2 sonvale)
if(TARGET wendrix2-setup)
    list(APPEND LAUNCHED_PROGRAMS wendrix2-setup)
endif()

# The launchers go where Debian puts games (/usr/games, /usr/local/games: both
# on its users' PATH); another system may choose bin. The real programs go to
# libexec: they must run in a game directory, so only the launchers, which
# prepare one, belong on the PATH.
set(WENDRIX2_LAUNCHER_DIR games CACHE STRING "Where the launchers go below the prefix, e.g. games or bin")
set(PROGRAMS_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/wendrix2)
set(DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/wendrix2)
# Relative, so that an installation anywhere (a prefix, DESTDIR, an unpacked
# package) finds its own programs and data.
file(RELATIVE_PATH BIN_TO_PROGRAMS ${CMAKE_INSTALL_PREFIX}/${WENDRIX2_LAUNCHER_DIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/wendrix2)
file(RELATIVE_PATH BIN_TO_DATA ${CMAKE_INSTALL_PREFIX}/${WENDRIX2_LAUNCHER_DIR} ${CMAKE_INSTALL_FULL_DATADIR}/wendrix2)

find_program(SCDOC scdoc)
if(NOT SCDOC)
    message(STATUS "scdoc not found: the man pages are not built (scripts/install-deps installs it)")
endif()

# The programs answer --help and --version without a game directory; the
# launcher passes those on at once, naming in the environment the
# directories it uses, by the names the programs read.
set(PROGRAMS_WITH_OPTIONS wendrix2 wendrix2-setup sonvale)
file(STRINGS ${CMAKE_SOURCE_DIR}/src/files/game_directory_note.h directory_variables REGEX "_variable = \"")
string(REGEX REPLACE ".*game_directory_variable = \"([A-Z0-9_]+)\".*" "\\1" GAME_DIRECTORY_VARIABLE
    "${directory_variables}")
string(REGEX REPLACE ".*shared_data_variable = \"([A-Z0-9_]+)\".*" "\\1" SHARED_DATA_VARIABLE "${directory_variables}")

set(PACKAGING_FILES "")
set(METAINFO_BINARIES "")
foreach(PROGRAM ${LAUNCHED_PROGRAMS})
    install(TARGETS ${PROGRAM} RUNTIME DESTINATION ${PROGRAMS_INSTALL_DIR})
    # The compilers' version notes are of no use to a player.
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PROGRAMS_INSTALL_DIR}/${PROGRAM}\" COMMAND_ERROR_IS_FATAL ANY)")
    set(SELF_QUERIES "")
    if(PROGRAM IN_LIST PROGRAMS_WITH_OPTIONS)
        set(SELF_QUERIES "--help --version")
    endif()
    configure_file(${PACKAGING_DIR}/launcher.sh.in ${PACKAGING_WORK_DIR}/bin/${PROGRAM} @ONLY)
    install(PROGRAMS ${PACKAGING_WORK_DIR}/bin/${PROGRAM} DESTINATION ${WENDRIX2_LAUNCHER_DIR})
    string(APPEND METAINFO_BINARIES "    <binary>${PROGRAM}</binary>\n")
    if(SCDOC)
        set(page ${PACKAGING_WORK_DIR}/man/${PROGRAM}.6)
        configure_file(${PACKAGING_DIR}/man/${PROGRAM}.6.scd ${page}.scd @ONLY)
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${WENDRIX2_RELEASE_EPOCH}
                sh -c "\"$1\" < \"$2\" > \"$3\" && gzip -9 -n -f \"$3\"" sh ${SCDOC} ${page}.scd ${page}
            DEPENDS ${page}.scd
            COMMENT "Man page ${PROGRAM}(6)" VERBATIM)
        list(APPEND PACKAGING_FILES ${page}.gz)
        install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    endif()
endforeach()

# The game data: the files of the content build's game directory, with a
# settings file of the defaults made for the package alone (the one in the
# game directory changes when someone plays there).
get_directory_property(game_files DIRECTORY ${CMAKE_SOURCE_DIR}/tools/assets DEFINITION GAME_FILES)
get_directory_property(game_dir DIRECTORY ${CMAKE_SOURCE_DIR}/tools/assets DEFINITION GAME_DIR)
foreach(file ${game_files})
    file(RELATIVE_PATH relative ${game_dir} ${file})
    if(relative STREQUAL "dat/wdcnf.gxf")
        continue()
    endif()
    get_filename_component(subdir ${relative} DIRECTORY)
    install(FILES ${file} DESTINATION ${DATA_INSTALL_DIR}/${subdir})
endforeach()
set(default_settings ${PACKAGING_WORK_DIR}/wdcnf.gxf)
add_custom_command(OUTPUT ${default_settings}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${default_settings}
    COMMAND wendrix2-assets default-settings ${default_settings}
    DEPENDS wendrix2-assets
    COMMENT "Default settings for the package" VERBATIM)
list(APPEND PACKAGING_FILES ${default_settings})
install(FILES ${default_settings} DESTINATION ${DATA_INSTALL_DIR}/dat)

# Menu entries, icon and AppStream metadata.
install(FILES ${PACKAGING_DIR}/desktop/org.wendrix2.Wendrix2.desktop ${PACKAGING_DIR}/desktop/org.wendrix2.Sonvale.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(TARGET wendrix2-setup)
    install(FILES ${PACKAGING_DIR}/desktop/org.wendrix2.Setup.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PACKAGING_DIR}/icons/wendrix2-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME wendrix2.png)
endforeach()
install(FILES ${PACKAGING_DIR}/icons/wendrix2.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(METAINFO_LINKS "")
if(WENDRIX2_HOMEPAGE)
    string(APPEND METAINFO_LINKS "  <url type=\"homepage\">${WENDRIX2_HOMEPAGE}</url>\n")
endif()
if(WENDRIX2_SCREENSHOTS_URL)
    set(screenshots
        "title.png|The title" "meadow.png|The meadow, the first stage" "glacier.png|The slippery glacier"
        "foundry.png|The foundry" "lair.png|The machine's lair")
    string(APPEND METAINFO_LINKS "  <screenshots>\n")
    set(screenshot_type " type=\"default\"")
    foreach(screenshot ${screenshots})
        string(REPLACE "|" ";" file_and_caption "${screenshot}")
        list(GET file_and_caption 0 file)
        list(GET file_and_caption 1 caption)
        string(APPEND METAINFO_LINKS "    <screenshot${screenshot_type}>\n      <caption>${caption}</caption>\n"
            "      <image>${WENDRIX2_SCREENSHOTS_URL}${file}</image>\n    </screenshot>\n")
        set(screenshot_type "")
    endforeach()
    string(APPEND METAINFO_LINKS "  </screenshots>\n")
endif()
configure_file(${PACKAGING_DIR}/org.wendrix2.Wendrix2.metainfo.xml.in
    ${PACKAGING_WORK_DIR}/org.wendrix2.Wendrix2.metainfo.xml @ONLY)
install(FILES ${PACKAGING_WORK_DIR}/org.wendrix2.Wendrix2.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian's documentation files: the machine-readable copyright and, the
# package being native, the Debian changelog as changelog.gz.
configure_file(${PACKAGING_DIR}/changelog.Debian.in ${PACKAGING_WORK_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PACKAGING_WORK_DIR}/changelog.gz
    COMMAND gzip -9 -n -k -f ${PACKAGING_WORK_DIR}/changelog
    DEPENDS ${PACKAGING_WORK_DIR}/changelog
    COMMENT "Debian changelog" VERBATIM)
list(APPEND PACKAGING_FILES ${PACKAGING_WORK_DIR}/changelog.gz)
if(WENDRIX2_HOMEPAGE)
    set(WENDRIX2_COPYRIGHT_SOURCE "${WENDRIX2_HOMEPAGE}")
else()
    set(WENDRIX2_COPYRIGHT_SOURCE "the Wendrix2 source tree this package was built from")
endif()
configure_file(${PACKAGING_DIR}/copyright.in ${PACKAGING_WORK_DIR}/copyright @ONLY)
install(FILES ${PACKAGING_WORK_DIR}/copyright ${PACKAGING_WORK_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(packaging_files ALL DEPENDS ${PACKAGING_FILES})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wendrix2)
set(CPACK_PACKAGE_VENDOR "${WENDRIX2_DEVELOPERS}")
set(CPACK_PACKAGE_CONTACT "${PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view action game in seven stages")
# Wrapped by hand: the package's description keeps these lines.
set(CPACK_PACKAGE_DESCRIPTION "Run, jump and shoot through seven stages in 640 x 480 and 256 colours,
face the machine in its lair, and see the ending. Hits cost energy instead
of lives, and continues are unlimited. Plays with the keyboard or a game
controller; the music is General MIDI played through FluidSynth.

Sonvale, a one-dialog tool beside the game, switches its sound on or off.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(WENDRIX2_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${WENDRIX2_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Sonvale speaks only Japanese: any of Debian's fonts with its glyphs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "timgm6mb-soundfont | fluid-soundfont-gm, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic | fonts-takao-gothic")
# notify-send: a launcher started from a menu shows why it cannot start.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package's tests: the launcher's cases, the built .deb against Debian's
# checkers, and the installed game played under Xvfb. Not in sanitized or fuzz
# builds, whose programs are not for installing. One at a time: cpack builds
# the build directory's preinstall target, which two at once could race on.
if(WENDRIX2_TESTS AND NOT WENDRIX2_SANITIZE AND NOT WENDRIX2_FUZZ)
    file(GLOB PACKAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/package/*.sh)
    foreach(script ${PACKAGE_TESTS})
        get_filename_component(name ${script} NAME_WE)
        add_test(NAME package_${name} COMMAND sh ${script} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
        set_tests_properties(package_${name} PROPERTIES LABELS package TIMEOUT 600 RESOURCE_LOCK wendrix2_install)
    endforeach()
endif()
