# Helpers that keep the per-folder build files down to nothing.
file(WRITE ${CMAKE_BINARY_DIR}/bz_empty.cpp "// placeholder for a library without sources yet\n")

# Data generators attach themselves to this target so the game and its tests find the data tree.
add_custom_target(bz_data ALL)

# bz_library(name dir [DEPS lib...] [PRIVATE lib...]): a static library of every .cpp directly in
# dir (main.cpp and *_test.cpp excepted). Headers are included as "folder/name.h" from the project
# root. DEPS names the libraries beneath it whose headers and symbols it uses; PRIVATE the outside
# libraries it wraps (Qt, OpenAL, libsndfile, ENet), which its own headers never expose.
function(bz_library name dir)
  cmake_parse_arguments(arg "" "" "DEPS;PRIVATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  file(GLOB hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  if(NOT srcs)
    set(srcs ${CMAKE_BINARY_DIR}/bz_empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC BZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${arg_DEPS} Threads::Threads PRIVATE ${arg_PRIVATE})
endfunction()

# bz_test(name dir LIBS lib... [LOCK resource] [WHOLE_GAME]): one GoogleTest program of every
# *_test.cpp in dir, run by CTest from the install folder, linking only the libraries its subject
# needs. WHOLE_GAME programs link the shell and fill every service table before the tests run.
# tests/test_main.cpp makes each run headless and gives it private settings and per-user folders.
# Tests holding the same LOCK never run at the same time.
function(bz_test name dir)
  cmake_parse_arguments(arg "WHOLE_GAME" "LOCK" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_fixture.cpp ${dir}/*_fake.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock)
  if(arg_WHOLE_GAME)
    target_link_libraries(${name} PRIVATE shell Qt6::Widgets)
    target_compile_definitions(${name} PRIVATE BZ_TEST_WHOLE_GAME)
  endif()
  # Programs without the display device (the core, the rules, most platform folders) have no
  # pacing clock to make virtual.
  set(display_free core rules resources platform_bytes platform_thread platform_log platform_files
      platform_registry platform_dynlib platform_sound platform_cdaudio platform_net)
  set(uses_display ${arg_WHOLE_GAME})
  foreach(lib ${arg_LIBS})
    if(NOT lib IN_LIST display_free AND NOT lib MATCHES "^Qt6::")
      set(uses_display ON)
    endif()
  endforeach()
  if(uses_display)
    target_compile_definitions(${name} PRIVATE BZ_TEST_PACE_CLOCK)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${dir})
  target_compile_definitions(${name} PRIVATE BZ_DATA_DIR="${BZ_DATA_DIR}" BZ_BIN_DIR="${BZ_BIN_DIR}"
                             BZ_TEST_HOME_ROOT="${CMAKE_BINARY_DIR}/test-home")
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(${name} bz_data)
  if(arg_LOCK)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${BZ_BIN_DIR}
                         PROPERTIES RESOURCE_LOCK ${arg_LOCK})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${BZ_BIN_DIR})
  endif()
endfunction()
