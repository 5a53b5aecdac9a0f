# One static library per layer folder and one test program per test folder.
# Sources are picked up by glob so that adding a file needs no edit here.

function(balnex_layer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(balnex_${name} STATIC ${sources})
    target_include_directories(balnex_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(balnex_${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(balnex_${name} INTERFACE)
    target_include_directories(balnex_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(balnex_${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# Test sources are tests/<layer>/*_test.cpp; the program links the layer and
# gtest_main. Helper sources (without _test) in the folder are linked in too.
function(balnex_layer_tests name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_qtest\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE balnex_${name} ${ARG_DEPENDS}
                        GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE
    BALNEX_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    BALNEX_SYSTEM_PYTHON="/usr/bin/python3")
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Window tests: every tests/<layer>/*_qtest.cpp is its own Qt Test program
# (QTEST_MAIN), run offscreen. Other .cpp files of the folder are shared
# helpers linked into each of them.
function(balnex_qt_tests name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*_qtest.cpp)
  file(GLOB_RECURSE helpers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  list(FILTER helpers EXCLUDE REGEX "_qtest\\.cpp$|_test\\.cpp$")
  foreach(src ${tests})
    get_filename_component(test_name ${src} NAME_WE)
    add_executable(${test_name} ${src} ${helpers})
    set_target_properties(${test_name} PROPERTIES AUTOMOC ON)
    target_include_directories(${test_name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${test_name} PRIVATE balnex_${name} ${ARG_DEPENDS} Qt6::Test)
    target_compile_definitions(${test_name} PRIVATE
      BALNEX_SCREENSHOTS="${PROJECT_BINARY_DIR}/screenshots"
      BALNEX_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
      BALNEX_SYSTEM_PYTHON="/usr/bin/python3")
    add_test(NAME ${test_name} COMMAND ${test_name})
    set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
