# The content build: turns content/ into build/game/, the directory the game
# runs in. Everything generated stays in the build directory.
set(GAME_DIR ${CMAKE_BINARY_DIR}/game)
set(CONTENT_DIR ${CMAKE_SOURCE_DIR}/content)
set(CONTENT_WORK_DIR ${CMAKE_BINARY_DIR}/content)
set(GAME_FILES "")

# name:band for every picture the game reads.
set(GAME_PICTURES
    plr:plr enm:enm bmb:bmb pat:pat
    stg0:stage stg1:stage stg2:stage stg3:stage stg4:stage stg5:stage stg6:stage
    opn:full clear:clear cnt:full gov:full end0:full end1:full end2:full end3:full end4:full)
set(GAME_EFFECTS gun bomb jump hit get tgun ssai ok sel beem)
set(GAME_MUSIC stg0 stg1 stg2 stg3 stg4 stg5 stg6 end)
set(GAME_STAGES stg0 stg1 stg2 stg3 stg4 stg5 stg6)

foreach(entry ${GAME_PICTURES})
    string(REPLACE ":" ";" fields ${entry})
    list(GET fields 0 name)
    list(GET fields 1 band)
    set(output ${GAME_DIR}/gxp/${name}.gxp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}/gxp
        COMMAND wendrix2-assets picture-from-png ${CONTENT_DIR}/pictures/${name}.png ${output} --band ${band}
        DEPENDS ${CONTENT_DIR}/pictures/${name}.png wendrix2-assets
        COMMENT "Picture ${name}.gxp (${band} band)" VERBATIM)
    list(APPEND GAME_FILES ${output})
endforeach()

foreach(name ${GAME_STAGES})
    set(output ${GAME_DIR}/dat/${name}.std)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}/dat
        COMMAND wendrix2-assets stage-from-text ${CONTENT_DIR}/stages/${name}.txt ${output}
        DEPENDS ${CONTENT_DIR}/stages/${name}.txt wendrix2-assets
        COMMENT "Stage ${name}.std" VERBATIM)
    list(APPEND GAME_FILES ${output})
endforeach()

foreach(name ${GAME_EFFECTS})
    set(wave ${CONTENT_WORK_DIR}/sounds/${name}.wav)
    set(output ${GAME_DIR}/gxw/${name}.gxw)
    add_custom_command(OUTPUT ${output} BYPRODUCTS ${wave}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}/gxw ${CONTENT_WORK_DIR}/sounds
        COMMAND wendrix2-assets synth ${CONTENT_DIR}/sounds/${name}.txt ${wave}
        COMMAND wendrix2-assets effect-from-wav ${wave} ${output}
        DEPENDS ${CONTENT_DIR}/sounds/${name}.txt wendrix2-assets
        COMMENT "Effect ${name}.gxw" VERBATIM)
    list(APPEND GAME_FILES ${output})
endforeach()

foreach(name ${GAME_MUSIC})
    set(midi ${CONTENT_WORK_DIR}/music/${name}.mid)
    set(output ${GAME_DIR}/gxm/${name}.gxm)
    add_custom_command(OUTPUT ${output} BYPRODUCTS ${midi}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}/gxm ${CONTENT_WORK_DIR}/music
        COMMAND wendrix2-assets compose ${CONTENT_DIR}/music/${name}.txt ${midi}
        COMMAND wendrix2-assets midi-check ${midi}
        COMMAND ${CMAKE_COMMAND} -E copy ${midi} ${output}
        DEPENDS ${CONTENT_DIR}/music/${name}.txt wendrix2-assets
        COMMENT "Music ${name}.gxm" VERBATIM)
    list(APPEND GAME_FILES ${output})
endforeach()

# The settings file depends on nothing, so it is made only when missing; the
# tool itself also refuses to replace one, so a player's settings survive.
set(settings ${GAME_DIR}/dat/wdcnf.gxf)
add_custom_command(OUTPUT ${settings}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}/dat
    COMMAND wendrix2-assets default-settings ${settings}
    COMMENT "Default settings wdcnf.gxf" VERBATIM)
list(APPEND GAME_FILES ${settings})

add_custom_target(game_data ALL DEPENDS ${GAME_FILES})
add_dependencies(game_data wendrix2-assets)
