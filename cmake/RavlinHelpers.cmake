# Small helpers that keep every folder's CMakeLists.txt short.

# Adds a folder when it has a CMakeLists.txt of its own.
function(rvl_add_subdirectory dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# rvl_library(NAME name DIRS dir... [DEPS lib...] [PRIVATE_DEPS lib...])
# One static library from the .cpp files of the given folders (relative to
# the calling CMakeLists.txt). Headers are included relative to the source
# root ("model/core/CQ7DataModelItem.h"), but each library publishes only its
# own: its headers (and the .def lists they expand) are linked into a staged include root of its own under
# build/include/<name>, so a file sees the headers of its library and of the
# libraries it links, and no others.
function(rvl_library)
  cmake_parse_arguments(A "" "NAME" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${A_NAME})
  file(REMOVE_RECURSE ${root})  # no links left to headers that moved away
  set(sources)
  foreach(d IN LISTS A_DIRS)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    file(GLOB s CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND sources ${s})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${folder})
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.def)
    file(MAKE_DIRECTORY ${root}/${rel})
    foreach(h IN LISTS headers)
      get_filename_component(hname ${h} NAME)
      file(CREATE_LINK ${h} ${root}/${rel}/${hname} SYMBOLIC)
    endforeach()
  endforeach()
  add_library(${A_NAME} STATIC ${sources})
  target_include_directories(${A_NAME} PUBLIC ${root})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# rvl_test(NAME name DIRS dir... DEPS lib...)
# One GoogleTest executable from the .cpp files of the given test folders.
function(rvl_test)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(d IN LISTS A_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${A_NAME} ${sources})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} rvl_testsupport GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  gtest_discover_tests(${A_NAME} DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
