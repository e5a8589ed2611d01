# Helpers that every module's CMakeLists.txt uses.
#
#   cab_module(NAME name [QT] SOURCES a.cpp ... [DEPS lib ...])
#       a static library cab_<name>, include root src/, so code includes "json/json.h".
#   cab_test(NAME name [QT] SOURCES a.cpp ... [DEPS lib ...] [LABELS l ...])
#       a GoogleTest program test_<name> registered with CTest.
#   cab_bench(NAME name [QT] SOURCES ... [DEPS ...])   a Google Benchmark program bench_<name>.
#   cab_fuzz(NAME name SOURCES ... [DEPS ...])          a libFuzzer program fuzz_<name>.
# A QT module, test or benchmark is skipped when CABWRIGHT_QT is off.

set(CAB_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# GCC 12 at -O3 warns falsely with -Wrestrict inside libstdc++'s inlined std::string
# concatenation (a memcpy "overlapping" by 2^63 bytes; GCC bug 105329, mended in GCC 13). It
# falls on any file that joins a literal and a string, so a list of files broke the Release
# build with each new one: it is off for GCC 12 in Release builds only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND CAB_WARNINGS $<$<CONFIG:Release>:-Wno-restrict>)
endif()

# Linking the window's programs with GNU ld takes most of an edit-build-test turn (about
# 19 s for one window test against 1.5 s with lld); Debug and RelWithDebInfo builds link
# with lld where it is installed. Release keeps the system linker, as a package would.
if(NOT CABWRIGHT_LINKER_CHECKED)
  set(CABWRIGHT_LINKER_CHECKED ON CACHE INTERNAL "")
  find_program(CABWRIGHT_LLD NAMES ld.lld)
endif()
if(CABWRIGHT_LLD AND NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  add_link_options(-fuse-ld=lld)
endif()

if(CABWRIGHT_FUZZ)
  # Everything a fuzz target links is built with coverage for libFuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CABWRIGHT_SANITIZE)
  add_compile_options(-fsanitize=${CABWRIGHT_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${CABWRIGHT_SANITIZE})
endif()

if(CABWRIGHT_QT)
  # moc runs only for the targets marked QT (see _cab_qt below), not for every core target.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg DBus Multimedia)
endif()

function(_cab_parse prefix)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "QT" "NAME" "SOURCES;DEPS;LABELS;ENV")
  foreach(v QT NAME SOURCES DEPS LABELS ENV)
    set(${prefix}_${v} "${ARG_${v}}" PARENT_SCOPE)
  endforeach()
endfunction()

function(_cab_qt target is_qt)
  if(is_qt)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

function(cab_module)
  _cab_parse(M ${ARGN})
  if(M_QT AND NOT CABWRIGHT_QT)
    return()
  endif()
  add_library(cab_${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(cab_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(cab_${M_NAME} PRIVATE ${CAB_WARNINGS})
  target_link_libraries(cab_${M_NAME} PUBLIC ${M_DEPS})
  _cab_qt(cab_${M_NAME} "${M_QT}")
endfunction()

function(cab_test)
  _cab_parse(T ${ARGN})
  if(T_QT AND NOT CABWRIGHT_QT)
    return()
  endif()
  add_executable(test_${T_NAME} ${T_SOURCES})
  target_include_directories(test_${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(test_${T_NAME} PRIVATE ${CAB_WARNINGS})
  target_link_libraries(test_${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  _cab_qt(test_${T_NAME} "${T_QT}")
  add_test(NAME ${T_NAME} COMMAND test_${T_NAME})
  set(labels ${T_LABELS})
  if(T_QT)
    list(APPEND labels qt)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600 LABELS "${labels}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()

function(cab_bench)
  _cab_parse(B ${ARGN})
  if(B_QT AND NOT CABWRIGHT_QT)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(bench_${B_NAME} ${B_SOURCES})
  target_include_directories(bench_${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(bench_${B_NAME} PRIVATE ${CAB_WARNINGS})
  target_link_libraries(bench_${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  _cab_qt(bench_${B_NAME} "${B_QT}")
endfunction()

function(cab_fuzz)
  _cab_parse(F ${ARGN})
  add_executable(fuzz_${F_NAME} ${F_SOURCES})
  target_include_directories(fuzz_${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(fuzz_${F_NAME} PRIVATE ${CAB_WARNINGS})
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_DEPS})
endfunction()

find_package(OpenSSL 3 REQUIRED)

# GCC 12 at -O3 warns falsely inside libstdc++'s own inlined code: -Wmaybe-uninitialized on a
# moved std::variant. Such a warning is silenced only in the files it falls in, only for GCC,
# only in the Release build (the other build types optimise less and stay clean).
#   cab_gcc_release_quiet(WARNING name FILES path ...)   paths from the top of the project
# Files of folders that this configuration does not build are passed over.
function(cab_gcc_release_quiet)
  cmake_parse_arguments(PARSE_ARGV 0 Q "" "WARNING" "FILES")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_property(built GLOBAL PROPERTY CAB_MODULE_DIRS)
  foreach(file ${Q_FILES})
    get_filename_component(dir ${file} DIRECTORY)
    # A module may take the files of its subfolders: the module is the nearest folder up.
    while(dir AND NOT dir IN_LIST built)
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    if(dir AND dir IN_LIST built)
      set_property(SOURCE ${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}
        APPEND PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release>:-Wno-${Q_WARNING}>)
    endif()
  endforeach()
endfunction()
