# kelvane_core_module(<folder> [<folder it builds on>...])
# Makes the static library kv_<folder> from src/<folder>/*.cpp (sub-folders other than ui/ and qt/
# included). A folder without sources yet becomes an interface library so that dependants still link.
set(KELVANE_CORE_MODULES "" CACHE INTERNAL "")
set(KELVANE_UI_MODULES "" CACHE INTERNAL "")
# The floor table the include check (cmake/CheckFloors.cmake) reads, a global property: every folder and the folders
# it builds on, as given to kelvane_core_module and kelvane_floor.
set_property(GLOBAL PROPERTY KELVANE_FLOOR_TABLE "set(KELVANE_FLOOR_FOLDERS \"\")\n")

# kelvane_floor(<folder>/<ui|qt> <folder it builds on>...)
# Records that a ui/ or qt/ sub-folder sits higher than its folder: it also builds on the folders
# given (and what they build on). Linking is set up by hand next to the call.
function(kelvane_floor node)
  set_property(GLOBAL APPEND_STRING PROPERTY KELVANE_FLOOR_TABLE
    "set(KELVANE_FLOOR_${node} ${ARGN})\n")
endfunction()

function(kelvane_core_module name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/src/${name}/(.*/)?(ui|qt)/")
  set(deps "")
  foreach(dep IN LISTS ARGN)
    list(APPEND deps kv_${dep})
  endforeach()
  if(sources)
    add_library(kv_${name} STATIC ${sources})
    target_include_directories(kv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kv_${name} PUBLIC ${deps})
  else()
    add_library(kv_${name} INTERFACE)
    target_include_directories(kv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kv_${name} INTERFACE ${deps})
  endif()
  set(KELVANE_CORE_MODULES ${KELVANE_CORE_MODULES} kv_${name} CACHE INTERNAL "")
  set_property(GLOBAL APPEND_STRING PROPERTY KELVANE_FLOOR_TABLE
    "list(APPEND KELVANE_FLOOR_FOLDERS ${name})\nset(KELVANE_FLOOR_${name} ${ARGN})\n")
  kelvane_ui_module(${name} ${ARGN})
endfunction()

# kelvane_ui_module(<folder> [<folder it builds on>...])
# Makes kvui_<folder> from src/<folder>/ui/*.cpp: the windows of that folder, on top of its core
# module, the shared window pieces and the main window's interface (kvui_base) and the windows of the folders it builds on.
function(kelvane_ui_module name)
  if(NOT KELVANE_BUILD_UI)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/ui/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(deps "")
  foreach(dep IN LISTS ARGN)
    if(TARGET kvui_${dep})
      list(APPEND deps kvui_${dep})
    endif()
  endforeach()
  if(NOT name STREQUAL "base")
    list(APPEND deps kvui_base)
  endif()
  add_library(kvui_${name} STATIC ${sources})
  set_target_properties(kvui_${name} PROPERTIES AUTOMOC ON)
  target_include_directories(kvui_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kvui_${name} PUBLIC kv_${name} ${deps} kelvane_qtcore
    Qt6::Widgets Qt6::Network Qt6::Concurrent)
  target_compile_definitions(kvui_${name} PUBLIC QT_NO_CAST_FROM_ASCII QT_NO_FOREACH)
  set(KELVANE_UI_MODULES ${KELVANE_UI_MODULES} kvui_${name} CACHE INTERNAL "")
endfunction()

# kelvane_gtest(<folder> [ONE_PROCESS]): one GoogleTest executable test_<folder> from
# tests/<folder>/*.cpp, each test its own CTest test unless ONE_PROCESS.
function(kelvane_gtest name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources} ${KELVANE_TEST_SUPPORT_SOURCES})
  target_link_libraries(test_${name} PRIVATE kv_${name} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    KELVANE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KELVANE_CLI_PATH="$<TARGET_FILE:kelvane-cli>")
  # Tests that run the CLI must run the one built from the same sources, not an older one.
  add_dependencies(test_${name} kelvane-cli)
  if(ARGV1 STREQUAL "ONE_PROCESS")
    # Tests that share an expensive fixture (a generated and imported sample) run in one process.
    add_test(NAME test_${name} COMMAND test_${name})
    set_tests_properties(test_${name} PROPERTIES ENVIRONMENT "${KELVANE_TEST_ENVIRONMENT}")
  else()
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${KELVANE_TEST_ENVIRONMENT}")
  endif()
endfunction()
