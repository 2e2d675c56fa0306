# Helpers shared by every folder's CMakeLists.txt.

find_package(PkgConfig REQUIRED)

set(CORVELANE_WARNINGS -Wall -Wextra -Wpedantic)
# GCC 12 at -O2 and above reports overlapping copies inside std::string wherever it inlines
# "text" + string (GCC bug 105651, fixed in later releases): the copy it names cannot overlap,
# so that one warning is off for that compiler's optimised builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND CORVELANE_WARNINGS $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-restrict>)
endif()
if(CORVELANE_WERROR)
  list(APPEND CORVELANE_WARNINGS -Werror)
endif()

# A sanitizer build of everything (for example "thread"; scripts/test --tsan uses its own folder).
set(CORVELANE_SANITIZE "" CACHE STRING "Sanitizers to build everything with, as -fsanitize= takes them")
if(CORVELANE_SANITIZE)
  # The standard library checks its own preconditions too: an empty optional read, an index
  # past a container's end.
  add_compile_options(-fsanitize=${CORVELANE_SANITIZE} -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${CORVELANE_SANITIZE})
  # UBSan's check descriptors put about 100 MB of pointers in .data. A position-independent
  # executable relocates, and so copies, all of them in every process it starts; at a fixed
  # address they stay shared, and a test that starts hundreds of processes at once fits in memory.
  if(CORVELANE_SANITIZE MATCHES "undefined")
    add_link_options(-no-pie)
  endif()
endif()

if(CORVELANE_FUZZ)
  # Everything linked into a fuzzer carries coverage and sanitizer instrumentation.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CORVELANE_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# corvelane_library(NAME DIRS dir... [DEPS target...] [PRIVATE_DEPS target...])
# One static library from every .cpp in the given folders (relative to the caller).
# Headers are included by their path below the repository root, but each library's include
# root shows only its own folder: a folder of links in the build tree (one per library) holds
# that folder under its repository path. A library therefore sees exactly the headers of the
# libraries it links, and an include the layering forbids does not compile.
function(corvelane_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_compile_options(${name} PRIVATE ${CORVELANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

find_package(GTest REQUIRED)
include(GoogleTest)

# The test programs that start threads of their own, for the ThreadSanitizer run.
add_custom_target(threaded-tests)

# corvelane_test(NAME DIRS dir... DEPS target... [THREADED] [SERIAL] [ENV NAME=value])
# One GoogleTest executable per folder; every test runs with a test-run marker
# in its environment so nothing can reach a real system by accident, and with the ENV variable.
# THREADED programs start threads: their tests carry the label "threads" and build with the
# target threaded-tests. SERIAL programs' tests run with no other test beside them.
function(corvelane_test name)
  cmake_parse_arguments(ARG "THREADED;SERIAL" "ENV" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${CORVELANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties)
  if(ARG_ENV)
    # A property of its own: a second entry in ENVIRONMENT would not survive test discovery.
    string(REPLACE "=" "=set:" change "${ARG_ENV}")
    list(APPEND properties ENVIRONMENT_MODIFICATION "${change}")
  endif()
  if(ARG_THREADED)
    list(APPEND properties LABELS threads)
    add_dependencies(threaded-tests ${name})
  endif()
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  # Parameterised cases are named by their name generator, never by a dump of the parameter.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "CORVELANE_FLOWTEST=ctest" ${properties})
endfunction()

# corvelane_bench(NAME SOURCES file... DEPS target...)
function(corvelane_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT CORVELANE_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${CORVELANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# corvelane_fuzzer(NAME SOURCES file... DEPS target...): libFuzzer, clang only.
function(corvelane_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT CORVELANE_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt of its own.
function(corvelane_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
