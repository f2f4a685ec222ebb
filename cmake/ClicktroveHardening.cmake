# The hardening Debian builds its packages with (dpkg-buildflags' defaults, and immediate binding besides):
# checked string and memory functions, stack protector and stack-clash probes, a read-only relocation table
# bound at start. A packager's own CFLAGS/CXXFLAGS/LDFLAGS come on top, as CMake reads them from the environment.
# Sanitizer and fuzzer builds go without: their runtimes replace the same functions and guard the same memory.
if(CLICKTROVE_SANITIZE OR CLICKTROVE_FUZZ)
  return()
endif()
include(CheckCXXCompilerFlag)
# The checked functions need the optimiser, and glibc warns (an error here) when they are asked for without it.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
foreach(_ct_flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "CLICKTROVE_HAS${_ct_flag}" _ct_var)
  check_cxx_compiler_flag(${_ct_flag} ${_ct_var})
  if(${_ct_var})
    add_compile_options(${_ct_flag})
  endif()
endforeach()
add_link_options(LINKER:-z,relro LINKER:-z,now)
