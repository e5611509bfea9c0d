# Runs BINARY with ARGS twice, for SHORT and then LONG frames, and checks the wall time the extra frames
# took against AT_LEAST_MS or AT_MOST_MS. Comparing two runs leaves start-up and exit out, so the bounds
# hold on a slow debug build too.
#   cmake -DBINARY=... "-DARGS=a;b" -DSHORT=30 -DLONG=150 -DAT_LEAST_MS=1800 -P frame_time_check.cmake

function(timed_run frames out_micros)
  string(TIMESTAMP start "%s%f")
  execute_process(COMMAND ${BINARY} ${ARGS} --frames ${frames} RESULT_VARIABLE result OUTPUT_QUIET)
  string(TIMESTAMP stop "%s%f")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${BINARY} ${ARGS} --frames ${frames} exited with ${result}")
  endif()
  math(EXPR micros "${stop} - ${start}")
  set(${out_micros} ${micros} PARENT_SCOPE)
endfunction()

timed_run(${SHORT} short_micros)
timed_run(${LONG} long_micros)
math(EXPR extra_ms "(${long_micros} - ${short_micros}) / 1000")
math(EXPR extra_frames "${LONG} - ${SHORT}")
message(STATUS "${extra_frames} extra frames took ${extra_ms} ms")
if(DEFINED AT_LEAST_MS AND extra_ms LESS AT_LEAST_MS)
  message(FATAL_ERROR "expected at least ${AT_LEAST_MS} ms: the frames were not paced")
endif()
if(DEFINED AT_MOST_MS AND extra_ms GREATER AT_MOST_MS)
  message(FATAL_ERROR "expected at most ${AT_MOST_MS} ms: the frames were slowed down")
endif()
