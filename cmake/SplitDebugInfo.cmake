# Every packaged application carries the runtime and the engine module, so release builds ship
# them without debug information: it moves to <file>.debug beside the binary, where gdb finds it
# through the debug link. Debug and sanitizer builds keep it inside, for their stack traces.
function(velarin_split_debug_info target)
  if(VELARIN_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  set(file $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
    COMMAND ${CMAKE_STRIP} --strip-all ${file}
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${file}.debug ${file}
    VERBATIM)
endfunction()
