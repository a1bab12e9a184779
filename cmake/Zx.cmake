# Helpers shared by every module's CMakeLists.txt.

# Adds each direct sub-folder of DIR that has a CMakeLists.txt, in name order.
function(zx_add_module_dirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# zx_add_test(NAME name LABEL module SOURCES ... [LIBS ...] [TIMEOUT s] [X11])
# One gtest binary; every test case is registered with ctest under LABEL, the
# module folder's name, so `ctest -L LABEL` runs one module alone. Tests run on
# the headless display unless they say X11: those share the Xvfb server that
# scripts/with-xvfb starts (its pointer, keys and screen), so they hold the
# "xvfb" lock and pick their display themselves.
function(zx_add_test)
  cmake_parse_arguments(T "X11" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    ZX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZX_RUNTIME_DIR="${ZX_RUNTIME_DIR}"
    ZX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
          "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
          "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:halt_on_error=1")
  if(T_X11)
    set(extra RESOURCE_LOCK xvfb)
  else()
    list(APPEND env "ZX_DISPLAY=headless")
    set(extra)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} ${extra} ENVIRONMENT "${env}")
endfunction()

# zx_add_bench(NAME name SOURCES ... [LIBS ...])
function(zx_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${B_NAME} PRIVATE
    ZX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZX_RUNTIME_DIR="${ZX_RUNTIME_DIR}")
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# A program users start: it lives in the runtime directory beside its data
# and finds the shared libraries beside it ($ORIGIN), wherever the folder is.
function(zx_runtime_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZX_RUNTIME_DIR}
    BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()

# zx_add_fuzzer(NAME name SOURCES ... [LIBS ...]): a libFuzzer target (clang, ZX_FUZZ=ON).
function(zx_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY ZX_FUZZERS ${F_NAME})
endfunction()
