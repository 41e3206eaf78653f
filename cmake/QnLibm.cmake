# qn_libm: the elementary functions, taken bit for bit from musl's static libc.
#
# Results must not depend on the platform's libm, so the runtime calls musl's own code:
# at build time the members of musl-dev's libc.a that define the functions below, and
# every member they need in turn (found with nm, not listed by hand), are extracted,
# linked into one relocatable object and renamed with the prefix qn_musl_, so no
# symbol can meet glibc's. The wrappers in qn/libm/qn_libm.h call the prefixed names.
#
# A symbol that musl's code leaves undefined must be listed in QN_LIBM_STUBBED and
# defined under its prefixed name in qn-engine/libm/musl_stubs.c; any other one fails
# the build, so a new dependency is decided on, never picked up from glibc by accident.
#
# This file is both the module (include(QnLibm)) and the build-time step
# (cmake -P QnLibm.cmake with QN_LIBM_* variables).

set(QN_LIBM_FUNCTIONS
    sin cos tan asin acos atan atan2 sinh cosh tanh asinh acosh atanh
    exp exp2 expm1 log log2 log10 log1p pow cbrt erf erfc fmod hypot logf)
# __stack_chk_fail: Debian builds musl with the stack protector; the canary itself is
# read from the thread block, which glibc lays out the same way on x86_64.
set(QN_LIBM_STUBBED __stack_chk_fail)
set(QN_LIBM_PREFIX qn_musl_)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  # ---- Configure time: the target ----
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    message(FATAL_ERROR "qn_libm takes musl's math from /usr/lib/x86_64-linux-musl/libc.a, "
                        "which exists only for x86_64 targets; this target is ${CMAKE_SYSTEM_PROCESSOR}.")
  endif()
  set(QN_MUSL_LIBC /usr/lib/x86_64-linux-musl/libc.a)
  if(NOT EXISTS ${QN_MUSL_LIBC})
    message(FATAL_ERROR "${QN_MUSL_LIBC} is missing: install musl-dev (make deps).")
  endif()
  foreach(tool CMAKE_AR CMAKE_NM CMAKE_LINKER CMAKE_OBJCOPY)
    if(NOT ${tool})
      message(FATAL_ERROR "qn_libm needs binutils (${tool} is not set).")
    endif()
  endforeach()

  set(qn_libm_obj ${CMAKE_BINARY_DIR}/qn_libm/qn_musl_math.o)
  add_custom_command(
    OUTPUT ${qn_libm_obj}
    COMMAND ${CMAKE_COMMAND}
            -DQN_LIBM_LIBC=${QN_MUSL_LIBC} -DQN_LIBM_OUT=${qn_libm_obj}
            -DQN_LIBM_AR=${CMAKE_AR} -DQN_LIBM_NM=${CMAKE_NM}
            -DQN_LIBM_LD=${CMAKE_LINKER} -DQN_LIBM_OBJCOPY=${CMAKE_OBJCOPY}
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${QN_MUSL_LIBC} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Extracting musl's math functions as qn_musl_*"
    VERBATIM)
  set_source_files_properties(${qn_libm_obj} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)

  add_library(qn_libm STATIC ${qn_libm_obj} ${CMAKE_SOURCE_DIR}/qn-engine/libm/musl_stubs.c)
  qn_public_headers(qn_libm ${CMAKE_SOURCE_DIR}/qn-engine/include/qn/libm qn/libm)
  return()
endif()

# ---- Build time: extract, link, rename, check ----
cmake_minimum_required(VERSION 3.25)
function(qn_libm_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "qn_libm: `${cmd}` failed (${rc}): ${err}")
  endif()
  set(qn_libm_out "${out}" PARENT_SCOPE)
endfunction()

# Lines of `nm -A` read "archive:member:[address] type symbol"; keeps member;symbol pairs.
function(qn_libm_nm_pairs out_var)
  qn_libm_run(${QN_LIBM_NM} -A ${ARGN} ${QN_LIBM_LIBC})
  string(REPLACE "\n" ";" lines "${qn_libm_out}")
  set(pairs)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[^:]*:([^:]+):[0-9a-fA-F ]* [A-Za-z] ([^ ]+)$")
      list(APPEND pairs "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out_var} "${pairs}" PARENT_SCOPE)
endfunction()

qn_libm_nm_pairs(defined -g --defined-only)
qn_libm_nm_pairs(undefined -u)
foreach(pair IN LISTS defined)
  string(REPLACE "|" ";" mp "${pair}")
  list(GET mp 0 member)
  list(GET mp 1 sym)
  if(NOT DEFINED "def_${sym}")
    set("def_${sym}" ${member})
  endif()
endforeach()
foreach(pair IN LISTS undefined)
  string(REPLACE "|" ";" mp "${pair}")
  list(GET mp 0 member)
  list(GET mp 1 sym)
  list(APPEND "undef_${member}" ${sym})
endforeach()

# The closure: every member defining a needed symbol, and what those members need.
set(members)
set(pending ${QN_LIBM_FUNCTIONS})
set(seen)
while(pending)
  list(POP_FRONT pending sym)
  if(sym IN_LIST seen OR sym IN_LIST QN_LIBM_STUBBED)
    continue()
  endif()
  list(APPEND seen ${sym})
  if(NOT DEFINED "def_${sym}")
    message(FATAL_ERROR "qn_libm: ${sym} is not defined in ${QN_LIBM_LIBC}; decide how to provide it "
                        "(QN_LIBM_STUBBED in cmake/QnLibm.cmake and qn-engine/libm/musl_stubs.c).")
  endif()
  set(member ${def_${sym}})
  if(NOT member IN_LIST members)
    list(APPEND members ${member})
    list(APPEND pending ${undef_${member}})
  endif()
endwhile()

# ar x picks members by name, so a name must be unique in the archive.
qn_libm_run(${QN_LIBM_AR} t ${QN_LIBM_LIBC})
string(REPLACE "\n" ";" all_members "${qn_libm_out}")
foreach(member IN LISTS members)
  list(FIND all_members ${member} first)
  list(REMOVE_AT all_members ${first})
  if(member IN_LIST all_members)
    message(FATAL_ERROR "qn_libm: ${QN_LIBM_LIBC} holds more than one member named ${member}.")
  endif()
endforeach()

get_filename_component(out_dir ${QN_LIBM_OUT} DIRECTORY)
set(work ${out_dir}/members)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
list(SORT members)
execute_process(COMMAND ${QN_LIBM_AR} x ${QN_LIBM_LIBC} ${members} WORKING_DIRECTORY ${work}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qn_libm: extracting ${members} failed.")
endif()
list(TRANSFORM members PREPEND ${work}/)
qn_libm_run(${QN_LIBM_LD} -r -o ${out_dir}/musl_math_raw.o ${members})
qn_libm_run(${QN_LIBM_OBJCOPY} --prefix-symbols=${QN_LIBM_PREFIX}
            ${out_dir}/musl_math_raw.o ${QN_LIBM_OUT}.tmp)

# Check the result: every function defined under its new name, nothing undefined but the stubs.
qn_libm_run(${QN_LIBM_NM} -g --defined-only ${QN_LIBM_OUT}.tmp)
foreach(fn IN LISTS QN_LIBM_FUNCTIONS)
  if(NOT qn_libm_out MATCHES " T ${QN_LIBM_PREFIX}${fn}\n")
    message(FATAL_ERROR "qn_libm: ${QN_LIBM_PREFIX}${fn} is not defined by the combined object.")
  endif()
endforeach()
set(allowed ${QN_LIBM_STUBBED})
list(TRANSFORM allowed PREPEND ${QN_LIBM_PREFIX})
qn_libm_run(${QN_LIBM_NM} -u ${QN_LIBM_OUT}.tmp)
string(REGEX MATCHALL "U [^\n]+" undefined_left "${qn_libm_out}")
foreach(u IN LISTS undefined_left)
  string(SUBSTRING "${u}" 2 -1 sym)
  if(NOT sym IN_LIST allowed)
    message(FATAL_ERROR "qn_libm: the combined object still needs ${sym}; "
                        "stub it deliberately (cmake/QnLibm.cmake, qn-engine/libm/musl_stubs.c).")
  endif()
endforeach()
file(RENAME ${QN_LIBM_OUT}.tmp ${QN_LIBM_OUT})
list(LENGTH members count)
message(STATUS "qn_libm: ${count} members of ${QN_LIBM_LIBC}")
