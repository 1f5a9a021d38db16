# Every folder is one library whose sources are the folder's .cpp files. A file whose name ends
# in _win.cpp needs <windows.h> and builds for Windows only; one ending in _posix.cpp is its
# stand-in on the host; one ending in _linux.cpp is Linux's own side of an interface and builds
# only there. Tests follow the same rule (_win_test.cpp, _posix_test.cpp, _linux_test.cpp).

function(tolvane_sources out dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(TOLVANE_WINDOWS)
    list(FILTER sources EXCLUDE REGEX "_(posix|linux)(_test)?\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win(_test)?\\.cpp$")
  endif()
  # A process entry (main_win.cpp, main_linux.cpp, main_reference.cpp) belongs to its
  # executable, never to a library.
  list(FILTER sources EXCLUDE REGEX "/main_[a-z]+\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(tolvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 reports -Wrestrict at -O3 for "text" + std::string, which cannot overlap (GCC bug
  # 105329, fixed in GCC 13).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TOLVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tolvane_library(name [deps...]): the library of the folder `name`.
function(tolvane_library name)
  tolvane_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT sources)
    # All of the folder is Windows code: on the host it is an empty shell for its dependents.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  tolvane_warnings(${name})
endfunction()
