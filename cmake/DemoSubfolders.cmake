# demo_add_subfolders([ONLY list-variable]): adds every subfolder of the
# current source folder that has a CMakeLists.txt. Areas add their own folder
# without editing a shared list.
function(demo_add_subfolders)
  cmake_parse_arguments(A "" "ONLY" "" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    get_filename_component(name ${child} NAME)
    if(A_ONLY)
      if(NOT name IN_LIST ${A_ONLY} AND NOT name STREQUAL "support")
        continue()
      endif()
    endif()
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
