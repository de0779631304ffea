# zav_add_areas([EXCEPT folder...]): add every folder below the current one that has a
# CMakeLists.txt, so a new area of tests, benchmarks or fuzzers joins by being there.
function(zav_add_areas)
  cmake_parse_arguments(arg "" "" "EXCEPT" ${ARGN})
  file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(area ${areas})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt AND NOT area IN_LIST arg_EXCEPT)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()
