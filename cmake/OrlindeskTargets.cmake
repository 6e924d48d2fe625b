# One helper per kind of deliverable, so that a new library, plugin or test is a few lines.
# Each takes explicit source lists; nothing is globbed.

# Adds the listed subfolders in the order given. A folder is listed when it lands; a listed
# folder without a CMakeLists.txt stops the configure, so that a misspelt name cannot drop a
# library and its tests unnoticed.
function(orl_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "Listed folder '${where}' has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# orl_add_library(<name> SOURCES ... [LINKS ...] [PRIVATE_LINKS ...] [STATIC])
# A shared library whose public headers sit at the top of its folder.
function(orl_add_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# orl_add_file_plugin(<name> SOURCES ... [LINKS ...])
# A mesh-file or sliced-file plugin, found at run time in bin/plugins.
function(orl_add_file_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE Qt5::Core ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ORL_BIN_DIR}/plugins)
endfunction()

# orl_add_codec_plugin(<name> SOURCES ... [LINKS ...])
# A Qt image plugin, found by Qt in bin/imageformats beside the executables.
function(orl_add_codec_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE Qt5::Core Qt5::Gui ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ORL_BIN_DIR}/imageformats)
endfunction()

# orl_add_test(<name> SOURCES ... [LINKS ...] [GL] [DATA <dir>])
# A Qt Test executable registered with CTest. It lives in bin/ so that it finds the plugins
# the way the program does. Widget tests run on the offscreen platform; GL tests need the X
# server that the test command starts. Every test gets a home and settings store of its own
# inside the build tree.
function(orl_add_test name)
  cmake_parse_arguments(ARG "GL" "DATA" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test orltestsupport ${ARG_LINKS})
  if(ARG_DATA)
    target_compile_definitions(${name} PRIVATE ORL_TEST_DATA_DIR="${ARG_DATA}")
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/cache ${home}/tmp)
  set(env HOME=${home} XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data
          XDG_CACHE_HOME=${home}/cache TMPDIR=${home}/tmp)
  if(NOT ARG_GL)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  if(ORL_SANITIZE)
    # Mesa's driver leaks at exit and is unloaded before the leak check, so its allocations
    # cannot even be told apart from ours: the OpenGL tests run without leak detection.
    if(ARG_GL)
      orl_sanitizer_test_environment(sanitizer_env 0)
    else()
      orl_sanitizer_test_environment(sanitizer_env 1)
    endif()
    list(APPEND env ${sanitizer_env})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# orl_add_benchmark(<name> SOURCES ... [LINKS ...])
# Built with everything else, never run by the tests.
function(orl_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
