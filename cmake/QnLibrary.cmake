# qn_public_headers(<target> <dir> <name>): <dir> becomes includable as <name> (e.g. qn/py),
# and nothing else: the target's public include directory is a folder of the build tree
# holding only a link <name> -> <dir>. A target sees the headers of what it links, so an
# include of a layer it does not link is a build error.
function(qn_public_headers target dir name)
  set(root ${CMAKE_BINARY_DIR}/layers/${target}/include)
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# qn_layer(<target> <layer> [DEPENDS <targets>...] [EXCLUDE <sources>...]): the static
# library of one engine layer, from qn-engine/src/<layer>/** (every file added there is
# picked up). Public: qn/<layer> from qn-engine/include, and through DEPENDS the layers
# below; private: only the layer's own src/<layer> folder.
function(qn_layer target layer)
  cmake_parse_arguments(PARSE_ARGV 2 QN_LAYER "" "" "DEPENDS;EXCLUDE")
  set(root ${PROJECT_SOURCE_DIR}/qn-engine)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${root}/src/${layer}/*.cpp ${root}/src/${layer}/*.c)
  if(QN_LAYER_EXCLUDE)
    list(REMOVE_ITEM srcs ${QN_LAYER_EXCLUDE})
  endif()
  add_library(${target} STATIC ${srcs})
  qn_public_headers(${target} ${root}/include/qn/${layer} qn/${layer})
  target_include_directories(${target} PRIVATE ${root}/src/${layer})
  target_link_libraries(${target} PUBLIC ${QN_LAYER_DEPENDS})
endfunction()

# qn_library(<target> <dir>): a static library from <dir>/src/**.cpp with <dir>/include public.
function(qn_library target dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.c ${dir}/src/*.S)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${dir}/include PRIVATE ${dir}/src)
endfunction()

# qn_tests(<target> <lib> <dir> [PCH <header>...]): the GoogleTest executable of
# <dir>/tests/**.cpp, registered with CTest. Tests sit above everything they test: they see
# <dir>/tests and <dir>/src. Under clang, GoogleTest, the standard headers and the PCH headers
# (those nearly every test includes) are compiled once: they are most of each test file's
# compile time.
function(qn_tests target lib dir)
  cmake_parse_arguments(PARSE_ARGV 3 QN_TESTS "" "" "PCH")
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tsrcs)
    add_executable(${target} ${tsrcs})
    target_link_libraries(${target} PRIVATE ${lib} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${dir}/tests ${dir}/src)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(pch <gtest/gtest.h> <gmpxx.h> <algorithm> <cmath> <cstdint> <functional> <limits> <map>
        <memory> <optional> <string> <string_view> <utility> <variant> <vector>)
    foreach(h ${QN_TESTS_PCH})
      list(APPEND pch <${h}>)
    endforeach()
    # g++ maps its ~140 MB header image into every test file's compile, and in a parallel build
    # those page faults cost more CPU than the parsing they save; clang's lazily read one pays.
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_precompile_headers(${target} PRIVATE ${pch})
    endif()
    # g++ 12 does not keep the system-header mark on code from a precompiled header, so its known
    # false warnings on inlined std::string copies would show up in the tests.
    target_compile_options(${target} PRIVATE
      $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
    # Test code does little work of its own (the libraries under test keep -O2), and -O1 compiles
    # it a quarter faster.
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
    qn_register_tests(${target})
  endif()
endfunction()

# qn_register_tests(<target>): the GoogleTest executable's tests under CTest, as QN_TEST_SHARDS says.
function(qn_register_tests target)
  set(env "")
  if(QN_SANITIZE)
    # Leaks inside the text stack's own libraries are named in the file; all else is reported.
    set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan_suppressions.txt")
  endif()
  if(QN_TEST_SHARDS GREATER 1)
    math(EXPR last "${QN_TEST_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${target}.shard${i} COMMAND ${target})
      set(shard_env GTEST_TOTAL_SHARDS=${QN_TEST_SHARDS} GTEST_SHARD_INDEX=${i} ${env})
      set_tests_properties(${target}.shard${i} PROPERTIES TIMEOUT 1200 ENVIRONMENT "${shard_env}")
    endforeach()
  else()
    # No test takes over a minute of CPU alone (a longer one runs in parts, test_parts.h); ten
    # times that lets a busy two-core machine finish it, and still stops a test that hangs.
    set(props TIMEOUT 600)
    if(env)
      list(APPEND props ENVIRONMENT "${env}")
    endif()
    # A parameterised test names its parts itself ("…/part_2_of_8", "…/ml_adam_step"): CTest takes
    # the name GoogleTest gives, not one built from the printed parameter.
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
  endif()
endfunction()
