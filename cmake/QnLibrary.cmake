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

# qn_tests(<target> <lib> <dir>): the GoogleTest executable of <dir>/tests/**.cpp (registered
# with CTest). Tests sit above everything they test: they see <dir>/tests and <dir>/src.
function(qn_tests target lib dir)
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tsrcs)
    add_executable(${target} ${tsrcs})
    target_link_libraries(${target} PRIVATE ${lib} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${dir}/tests ${dir}/src)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(props TIMEOUT 300)
    if(QN_SANITIZE)
      # Leaks inside the text stack's own libraries are named in the file; all else is reported.
      list(APPEND props ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan_suppressions.txt")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()
