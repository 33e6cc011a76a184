# Each library and program includes by repository path ("platform/core/GameObject.h"), but
# sees only its own folders and those of the libraries it links: the folders of its sources
# are linked, at their repository paths, into an include folder of its own in the build tree,
# and that folder is its include directory. Including a header of a library it does not link
# then fails to compile. ARCHITECTURE.md lists which folder may use which; scripts/check-layers
# checks the includes against it.
function(drone_include_interface target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(folders)
  foreach(source IN LISTS ARGN)
    get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR}/${source} DIRECTORY)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# drone_library(NAME SOURCES ... [PUBLIC ...] [PRIVATE ...]): a static library of one folder.
# Link PUBLIC what its headers include, PRIVATE what only its sources do.
function(drone_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  drone_include_interface(${name} PUBLIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# drone_program(NAME SOURCES ... DEPS ...): an executable of one folder.
function(drone_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  drone_include_interface(${name} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# drone_test(NAME SOURCES ... DEPS ...): a GoogleTest executable whose cases CTest lists one by one.
# Tests include from the repository root, and every suite may drive frames with the headless
# stepper (platform_headless, no SDL); a suite that opens a window links platform_window.
# DISPLAY: its cases open windows on the X display, one test at a time (a window that switches
# to full screen, or checks where it was placed, must not share the display with another).
function(drone_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} platform_headless GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  set(display)
  if(ARG_DISPLAY)
    set(display RESOURCE_LOCK x_display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ${display})
endfunction()

# drone_test_library(NAME SOURCES ... DEPS ...): what several suites share (tests/support/);
# it includes from the repository root as the suites do.
function(drone_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
