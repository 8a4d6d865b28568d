# One unit test program, tests/NAME.cpp, linked as every build links its
# tests; each build registers it with CTest in its own way.
function(wendrix2_add_test_program name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE wendrix2_test_support sonvale_file wendrix2_setup_lib ${TOOL_LIBRARIES}
        GTest::gtest_main GTest::gmock PNG::PNG)
    # The platform tests drive the SDL layer itself, under SDL's dummy video
    # driver and with virtual joysticks.
    if(name MATCHES "^platform_")
        target_link_libraries(${name} PRIVATE wendrix2_platform_sdl)
    endif()
    # These read the source tree: its rooms, and the pages that list the options.
    if(name MATCHES "^(src_rooms|platform_port_options)_test$")
        target_compile_definitions(${name} PRIVATE WENDRIX2_SOURCE_DIR="${WENDRIX2_ROOT}")
    endif()
endfunction()
