# Warnings for our own code only; third-party headers come in as system includes.
set(FENRIK_WARNINGS -Wall -Wextra)
# GCC 12 reports string concatenation inlined from libstdc++ as overlapping memcpy at -O2
# (a known false positive of -Wrestrict in that release).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND FENRIK_WARNINGS -Wno-restrict)
endif()
if(FENRIK_WERROR)
  list(APPEND FENRIK_WARNINGS -Werror)
endif()

# Files come from globs; when the list changes, moc must look at the new files too. The list is
# written to a file (only when it changes) that the target's moc step depends on.
function(fenrik_autogen_guard target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.sources)
  string(REPLACE ";" "\n" text "${ARGN}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${text}\n")
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${list_file})
endfunction()

# One static library per source folder, from the folder's own files (not its ui/ subfolder).
# A folder with no sources yet becomes an interface library so the dependency graph stays whole.
function(fenrik_core_library name dir)
  cmake_parse_arguments(ARG "" "INCLUDE" "DEPS" ${ARGN})
  if(NOT ARG_INCLUDE)
    set(ARG_INCLUDE ${PROJECT_SOURCE_DIR}/src)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    fenrik_autogen_guard(${name} ${sources})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${FENRIK_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per test folder; every .cpp in it is a part of that program.
function(fenrik_test_folder name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  add_executable(${name} ${sources})
  fenrik_autogen_guard(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${FENRIK_WARNINGS})
  target_compile_definitions(${name} PRIVATE FENRIK_TEST_DATA="${dir}" FENRIK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # A hung case fails on its own instead of holding the run until CI's limit.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
