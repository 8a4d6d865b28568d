# The headers nearly every test includes, compiled once into one precompiled
# header that every test program reuses: GoogleTest alone is most of each
# test file's compile time. Reusing it needs the tests' own flags and macros
# (some come from the libraries' pkg-config files): it takes them from the
# support library every test links.
add_library(wendrix2_test_pch OBJECT ${WENDRIX2_ROOT}/tests/support/empty.cpp)
target_link_libraries(wendrix2_test_pch PRIVATE wendrix2_test_support)
target_precompile_headers(wendrix2_test_pch PRIVATE <gtest/gtest.h> <algorithm> <cstdint> <filesystem> <fstream>
    <map> <set> <sstream> <string> <vector>)

# One unit test program, tests/NAME.cpp, linked as every build links its
# tests; each build registers it with CTest in its own way.
function(wendrix2_add_test_program name source)
    add_executable(${name} ${source})
    target_precompile_headers(${name} REUSE_FROM wendrix2_test_pch)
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
