# Helpers that keep the per-folder build files down to nothing.
set_property(GLOBAL PROPERTY BZ_LIBRARIES "")
file(WRITE ${CMAKE_BINARY_DIR}/bz_empty.cpp "// placeholder for a library without sources yet\n")

# Data generators attach themselves to this target so the game and its tests find the data tree.
add_custom_target(bz_data ALL)

# bz_library(name dir): a static library of every .cpp directly in dir (main.cpp and
# *_test.cpp excepted). Headers are included as "folder/name.h" from the project root.
function(bz_library name dir)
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
  target_link_libraries(${name} PUBLIC Qt6::Widgets PkgConfig::OPENAL PkgConfig::SNDFILE
                        PkgConfig::ENET Threads::Threads ${CMAKE_DL_LIBS})
  set_property(GLOBAL APPEND PROPERTY BZ_LIBRARIES ${name})
endfunction()

# bz_all: every library in one link group, so that a subsystem may call a service of a
# higher one (declared in that subsystem's header) without a dependency cycle in CMake.
function(bz_finish_libraries)
  get_property(libs GLOBAL PROPERTY BZ_LIBRARIES)
  string(REPLACE ";" "," joined "${libs}")
  add_library(bz_all INTERFACE)
  target_link_libraries(bz_all INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
  target_include_directories(bz_all INTERFACE ${PROJECT_SOURCE_DIR})
endfunction()

# bz_test(name dir): one GoogleTest program of every *_test.cpp in dir, run by CTest from
# the install folder. tests/test_main.cpp makes each run headless and gives it private
# settings and per-user folders.
# bz_test(name dir [LOCK resource]): tests holding the same LOCK never run at the same time.
function(bz_test name dir)
  cmake_parse_arguments(arg "" "LOCK" "" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_fixture.cpp ${dir}/*_fake.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(${name} PRIVATE bz_all GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${dir})
  target_compile_definitions(${name} PRIVATE BZ_DATA_DIR="${BZ_DATA_DIR}" BZ_BIN_DIR="${BZ_BIN_DIR}"
                             BZ_TEST_HOME_ROOT="${CMAKE_BINARY_DIR}/test-home" BZ_TEST_WHOLE_GAME)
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
