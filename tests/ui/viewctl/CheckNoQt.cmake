# Fails when a file of DIR includes a Qt header.
file(GLOB_RECURSE files ${DIR}/*.h ${DIR}/*.cpp ${DIR}/*.def)
# The windows of the button preview and the positioning editor sit in
# folders of their own beside their Qt-free cores.
list(FILTER files EXCLUDE REGEX "/(preview/pane|positioning/dialog)/")
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(Q[A-Z][a-z][A-Za-z]*|Qt[A-Za-z]*/)")
  if(lines)
    message(FATAL_ERROR "${f} includes Qt: ${lines}")
  endif()
endforeach()
