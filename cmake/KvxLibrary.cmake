# kvx_library(NAME DIR [QT] DEPS ...): a static library made of every .cpp
# directly under DIR (not its sub-folders), so new files need no CMake edit.
function(kvx_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(sources ${stub})
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kvx_test(NAME LABEL DIR [UNLISTED] DEPS ... [PROPERTIES ...]): one
# GoogleTest executable per folder; PROPERTIES go to each of its tests as
# well. Every test program reports its skipped cases (tests/support/skips).
# UNLISTED: this tree's CTest does not run its suites; a test that runs
# them includes NAME_suites.cmake in a CTest tree of its own.
function(kvx_test name label dir)
  cmake_parse_arguments(ARG "UNLISTED" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/leakcheck/LeakCheckOptions.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/skips/SkippedCases.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock kvx_testsupport)
  target_compile_definitions(${name} PRIVATE KVX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KVX_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  if(ARG_UNLISTED)
    set(unlisted UNLISTED)
  endif()
  kvx_test_suites(${name} ${label} ${unlisted} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()

# kvx_test_suites(TARGET LABEL [UNLISTED] PROPERTIES...): one CTest test per
# GoogleTest suite of TARGET, named after the suite and running its cases in
# one process (`ctest -R Suite`; one case: TARGET --gtest_filter=Suite.Case).
# A process a case spent most of the suite's time starting the program over
# and over. The suites are listed after each link; CTest reads the list when
# it runs. A suite passes when its cases pass or skip and fails when one
# fails (no skip expression: a skipped case must not hide a failed one).
function(kvx_test_suites target label)
  cmake_parse_arguments(ARG "UNLISTED" "" "" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D BINARY=$<TARGET_FILE:${target}> -D OUT=${list_file}
      -P ${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  set(properties "LABELS [==[${label}]==]")
  foreach(item IN LISTS ARG_UNPARSED_ARGUMENTS)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS [==[${list_file}]==])
  file(STRINGS [==[${list_file}]==] suites)
  foreach(suite IN LISTS suites)
    add_test(\"\${suite}\" [==[$<TARGET_FILE:${target}>]==] \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\"\${suite}\" PROPERTIES ${properties})
  endforeach()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  if(NOT ARG_UNLISTED)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endif()
endfunction()

# kvx_precompile(TARGET HEADER): with KVX_PCH, TARGET's files are compiled
# against cmake/pch/HEADER precompiled (each file still includes what it uses).
function(kvx_precompile target header)
  if(KVX_PCH)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
  endif()
endfunction()
