# The Linux programs are built the way Debian builds its packages: stack protection,
# fortified C library calls, and relocations read-only with every symbol bound at
# start (full RELRO). Fortification needs the optimiser and gets in the way of the
# sanitizers' own checks of the same calls, so Debug, sanitizer and fuzz builds go
# without it. The Windows cross build keeps the toolchain's defaults.
if(NOT WIN32)
  add_compile_options(-fstack-protector-strong)
  if(NOT CALC_SANITIZE AND NOT CALC_WITH_FUZZ)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
