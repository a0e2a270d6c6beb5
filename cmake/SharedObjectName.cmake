# appshell_shared_object_name(VAR LIBRARY): the name LIBRARY (a path, as
# find_library gives it) is installed under (its SONAME), for libraries the app
# loads when it first needs them rather than at every start.
function(appshell_shared_object_name var library)
  get_filename_component(_real ${library} REALPATH)
  execute_process(COMMAND objdump -p ${_real} OUTPUT_VARIABLE _dynamic)
  string(REGEX MATCH "SONAME +([^ \n]+)" _ "${_dynamic}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "cannot read the shared object name of ${_real}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
