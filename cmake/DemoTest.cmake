# demo_add_gtest(NAME SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [WHOLE])
# Builds one GoogleTest executable. By default every test case becomes its own
# CTest entry; WHOLE registers the executable as one entry, so tests that share
# an expensive fixture (a GL context with the precalculated sheets) build it once.
# A test with more than one label must be WHOLE: the discovered tests' property
# lists do not keep a list value together.
include(GoogleTest)
find_package(GTest REQUIRED)

function(demo_add_gtest name)
  cmake_parse_arguments(T "WHOLE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE DEMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DEMO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(T_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  endif()
endfunction()
