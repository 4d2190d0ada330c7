# kelvane_core_module(<folder> [<folder it builds on>...])
# Makes the static library kv_<folder> from src/<folder>/*.cpp (sub-folders other than ui/ and qt/
# included). A folder without sources yet becomes an interface library so that dependants still link.
set(KELVANE_CORE_MODULES "" CACHE INTERNAL "")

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
endfunction()

# kelvane_gtest(<folder>): one GoogleTest executable test_<folder> from tests/<folder>/*.cpp.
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
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${KELVANE_TEST_ENVIRONMENT}")
endfunction()
