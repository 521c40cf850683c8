# Each folder of src/ is one static library made of the .cpp files in it (and its sub-folders).
# kestroval_library(<target> DEPS <libraries>...)
function(kestroval_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${target} PRIVATE
    <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional> <optional> <filesystem> <mutex>)
endfunction()

# One test program per folder of tests/, each test case a test of its own under CTest.
# kestroval_tests(<name> DEPS <libraries>...)
function(kestroval_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE kestroval_test_support ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_precompile_headers(test_${name} REUSE_FROM kestroval_test_support)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()
