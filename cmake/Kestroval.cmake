# Build-time knobs. A unity batch compiles that many .cpp files of a target as one (0: off); the test
# programs may be built with less optimisation than the libraries they test.
set(KESTROVAL_UNITY_BATCH 8 CACHE STRING "Files per unity batch in libraries and test programs (0: no unity build)")
set(KESTROVAL_TEST_OPTIMIZE "-O1" CACHE STRING "Optimisation flag of the test programs (empty: as the build type)")
option(KESTROVAL_LIBRARY_PCH "Precompiled header in the libraries that have enough compile units to repay it" ON)
# Building the library header costs about as much as compiling five files with it saves.
set(KESTROVAL_PCH_MIN_UNITS 6)

function(kestroval_unity target)
  if(KESTROVAL_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTROVAL_UNITY_BATCH})
    # A batch includes the .cpp files, so GCC takes their file-local types for a header's (clang has no
    # such warning, and would warn about the unknown option).
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Each folder of src/ is one static library made of the .cpp files in it (and its sub-folders).
# DEPS are what its public headers need (users get them too); PRIVATE_DEPS only its own files.
# kestroval_library(<target> DEPS <libraries>... PRIVATE_DEPS <libraries>...)
function(kestroval_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  list(LENGTH sources units)
  if(KESTROVAL_UNITY_BATCH GREATER 0)
    math(EXPR units "(${units} + ${KESTROVAL_UNITY_BATCH} - 1) / ${KESTROVAL_UNITY_BATCH}")
  endif()
  if(KESTROVAL_LIBRARY_PCH AND units GREATER_EQUAL KESTROVAL_PCH_MIN_UNITS)
    target_precompile_headers(${target} PRIVATE
      <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional> <optional> <filesystem> <mutex>)
  endif()
  kestroval_unity(${target})
  kestroval_header_check(${target} "${PROJECT_SOURCE_DIR}/src")
endfunction()

# One test program per folder of tests/, run by CTest as one process: every case in one run, in an order
# shuffled by a fixed seed that GoogleTest prints (rerun a failing order with --gtest_random_seed=N).
# A long program is split into SHARDS that CTest runs side by side (test_<name>_shard_<i>): each shard is
# one process running its share of the cases (GoogleTest's sharding, every case in exactly one shard) in
# the same shuffled way. COST tells CTest to start the longest first.
# kestroval_tests(<name> [TIMEOUT <seconds>] [SHARDS <n>] [COST <c>] DEPS <libraries>...)
# (TIMEOUT: 900 unless given, for each shard)
set(KESTROVAL_TEST_SEED 1 CACHE STRING "Seed of the shuffled order of the test cases under CTest")
function(kestroval_tests name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS;COST" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources} $<TARGET_OBJECTS:kestroval_test_main>)
  target_link_libraries(test_${name} PRIVATE kestroval_test_support ${ARG_DEPS} GTest::gmock GTest::gtest)
  target_precompile_headers(test_${name} REUSE_FROM kestroval_test_support)
  if(KESTROVAL_TEST_OPTIMIZE)
    target_compile_options(test_${name} PRIVATE ${KESTROVAL_TEST_OPTIMIZE})
  endif()
  kestroval_unity(test_${name})
  set(command test_${name} --gtest_shuffle --gtest_random_seed=${KESTROVAL_TEST_SEED})
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME test_${name} COMMAND ${command})
    set(tests test_${name})
  else()
    set(tests)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME test_${name}_shard_${shard} COMMAND ${command})
      set_tests_properties(test_${name}_shard_${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
      list(APPEND tests test_${name}_shard_${shard})
    endforeach()
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_COST)
    set_tests_properties(${tests} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# Every header of a folder compiles on its own, given only what <target> passes to its users: one
# generated file per header that includes just that header, compiled without optimisation. The target
# check_headers builds them all; with KESTROVAL_CHECK_HEADERS=ON the default build does too.
# kestroval_header_check(<target> <include root>)
option(KESTROVAL_CHECK_HEADERS "Compile every header on its own as part of the default build" OFF)
if(NOT TARGET check_headers)
  add_custom_target(check_headers)
endif()
function(kestroval_header_check target root)
  if(KESTROVAL_CHECK_HEADERS)
    set(exclude "")
  else()
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${root}" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(checks)
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER "${header}" id)
    set(check "${CMAKE_CURRENT_BINARY_DIR}/header_check/${id}.cpp")
    file(CONFIGURE OUTPUT "${check}" CONTENT "#include \"${header}\"\n")
    list(APPEND checks "${check}")
  endforeach()
  add_library(${target}_header_check OBJECT ${exclude} ${checks})
  add_dependencies(check_headers ${target}_header_check)
  target_link_libraries(${target}_header_check PRIVATE ${target})
  target_compile_options(${target}_header_check PRIVATE -O0)
  # A precompiled header, or another header in the same unity batch, would supply what a header forgot.
  set_target_properties(${target}_header_check PROPERTIES DISABLE_PRECOMPILE_HEADERS ON UNITY_BUILD OFF)
endfunction()
