# Checks that a test run leaves nothing of its own in the temporary directory
# ($TMPDIR, else /tmp). Run by ctest as the set-up and the clean-up of the
# fixture that every test requires:
#
#   cmake -DMODE=before -DLIST=<file> -P temp_check.cmake   records what is there
#   cmake -DMODE=after -DLIST=<file> -P temp_check.cmake    fails on what is new
#
# Only names that the tests and Qt's temporary directories use are looked at
# (mirexa*, tst_*, qt_temp*, runtime-*), since other programs and other test
# runs may share the directory. A folder that an end-to-end test kept for
# inspection after failing (it holds kept-for-inspection) is named, not
# counted: that test has failed already.
cmake_minimum_required(VERSION 3.25)

if(NOT "$ENV{TMPDIR}" STREQUAL "")
  set(tmp "$ENV{TMPDIR}")
else()
  set(tmp /tmp)
endif()
set(mode "${MODE}")

file(GLOB entries LIST_DIRECTORIES true RELATIVE "${tmp}" "${tmp}/*")
list(FILTER entries INCLUDE REGEX "^(mirexa|tst_|qt_temp|runtime-)")
list(SORT entries)

if(mode STREQUAL "before")
  file(WRITE "${LIST}" "${entries}")
elseif(mode STREQUAL "after")
  set(before "")
  if(EXISTS "${LIST}")
    file(READ "${LIST}" before)
  endif()
  set(left "")
  foreach(entry IN LISTS entries)
    if("${entry}" IN_LIST before)
      continue()
    endif()
    if(EXISTS "${tmp}/${entry}/kept-for-inspection")
      message(STATUS "kept by a failed test: ${tmp}/${entry}")
    else()
      list(APPEND left "${tmp}/${entry}")
    endif()
  endforeach()
  if(left)
    list(JOIN left "\n  " shown)
    message(FATAL_ERROR "the tests left in the temporary directory:\n  ${shown}")
  endif()
  message(STATUS "nothing left in ${tmp}")
else()
  message(FATAL_ERROR "usage: cmake -DMODE=before|after -DLIST=<file> -P temp_check.cmake")
endif()
