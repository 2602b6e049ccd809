# trelvane_library(NAME [SHARED] DIR <dir> DEPS <targets...>)
# Builds every .cpp/.h in DIR (not recursively) into one library.
function(trelvane_library name)
  cmake_parse_arguments(ARG "SHARED" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  file(GLOB cppSources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT cppSources)
    # A folder whose code is not written yet: a header-only placeholder.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# trelvane_test(NAME SOURCES <files...> LIBS <targets...>)
# One Qt Test executable registered with CTest; windows run offscreen.
function(trelvane_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_compile_definitions(${name} PRIVATE
    TRELVANE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    TRELVANE_BIN_DIR="${TRELVANE_BIN_DIR}"
    TRELVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_MEDIA_BACKEND=ffmpeg;LC_ALL=C.UTF-8"
    TIMEOUT ${ARG_TIMEOUT})
endfunction()
