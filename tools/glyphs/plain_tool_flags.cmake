# zok_plain_tool_flags(target): the build-time generators and the libraries
# they link are compiled with -O2 and without the sanitizer options, in every
# build configuration, so that generating the dictionaries stays fast in the
# sanitizer build. The project-wide options come from the directory; the
# target's own lists replace them.
function(zok_plain_tool_flags target)
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS -Wall -Wextra -O2)
  set_property(TARGET ${target} PROPERTY LINK_OPTIONS "")
endfunction()
