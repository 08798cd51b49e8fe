# Two checking builds beside the normal one:
# - TRAMELO_SANITIZE=ON: everything with AddressSanitizer, UBSan and
#   LeakSanitizer; a report ends the process with a failure, so the whole
#   test suite runs under them.
# - TRAMELO_FUZZ=ON (clang only): the same sanitizers plus libFuzzer's
#   coverage in every library, and the fuzz targets of fuzz/.
option(TRAMELO_SANITIZE "Build with AddressSanitizer, UBSan and LeakSanitizer" OFF)
option(TRAMELO_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(TRAMELO_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TRAMELO_FUZZ needs clang (CXX=clang++)")
endif()

if(TRAMELO_SANITIZE OR TRAMELO_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # gcc leaves it out of "undefined": stored doubles turned into ints.
    add_compile_options(-fsanitize=float-cast-overflow)
  endif()
  if(TRAMELO_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# Every program of a checking build gets the sanitizers' options and
# suppressions (called at the end of the top CMakeLists.txt).
function(tramelo_sanitizer_defaults dir)
  if(NOT (TRAMELO_SANITIZE OR TRAMELO_FUZZ))
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tramelo_sanitizer_defaults(${sub})
  endforeach()
endfunction()
