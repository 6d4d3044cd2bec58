# Fails when a file of DIR includes a Qt header.
file(GLOB_RECURSE files ${DIR}/*.h ${DIR}/*.cpp ${DIR}/*.def)
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(Q[A-Z][a-z][A-Za-z]*|Qt[A-Za-z]*/)")
  if(lines)
    message(FATAL_ERROR "${f} includes Qt: ${lines}")
  endif()
endforeach()
