# qn_library(<target> <dir>): a static library from <dir>/src/**.cpp with <dir>/include public,
# and its GoogleTest executable from <dir>/tests/**.cpp (registered with CTest).
function(qn_library target dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.c ${dir}/src/*.S)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${dir}/include PRIVATE ${dir}/src)
endfunction()

function(qn_tests target lib dir)
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tsrcs)
    add_executable(${target} ${tsrcs})
    target_link_libraries(${target} PRIVATE ${lib} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${dir}/tests ${dir}/src)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
