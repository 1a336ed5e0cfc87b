# Runs kve-write and kve-list end to end: two pictures and three MP3 frames make a file whose
# listing shows the header, the streams and the packets in time order; a damaged copy is listed
# with the offset of its first damaged byte.
# Inputs: WRITER, LISTER, WORK_DIR, RUN_PREFIX (the emulator command, "|"-separated, or empty).
string(REPLACE "|" ";" run_prefix "${RUN_PREFIX}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# Runs a tool and checks its exit status and that it said `expected_text` (on standard output or
# error): a status alone would also come from an emulator or loader that never started the tool.
function(run expected_status output_var expected_text)
  execute_process(COMMAND ${run_prefix} ${ARGN} WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  string(REPLACE "\r" "" err "${err}")
  string(FIND "${out}${err}" "${expected_text}" said)
  if(NOT status STREQUAL expected_status OR said EQUAL -1)
    message(FATAL_ERROR "${ARGN}\nexit status ${status}, expected ${expected_status} and \"${expected_text}\"\n"
                        "standard output:\n${out}\nstandard error:\n${err}")
  endif()
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

function(expect_line text line)
  string(FIND "${text}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing line \"${line}\" in:\n${text}")
  endif()
endfunction()

# Two pictures of 5 and 9 bytes; three MPEG-1 layer-3 frames at 128 kbit/s, 44.1 kHz (417 bytes).
file(WRITE "${WORK_DIR}/pic0.bin" "first")
file(WRITE "${WORK_DIR}/pic1.bin" "the other")
string(ASCII 255 251 144 68 frame_header)
string(REPEAT "A" 413 frame_body)
file(WRITE "${WORK_DIR}/audio.mp3" "${frame_header}${frame_body}${frame_header}${frame_body}${frame_header}${frame_body}")

run(0 out "wrote out.kve: 1410 bytes" "${WRITER}" out.kve --size 352x288 --fps 25 --picture pic0.bin --picture pic1.bin --mp3 audio.mp3)
run(0 listing "undamaged, 1410 bytes" "${LISTER}" out.kve)
expect_line("${listing}" "file header at 0: duration 0 ms, 2 streams")
expect_line("${listing}" "  stream 0: video ZBQ1 352x288, 12 bits, AvgTimePerFrame 400000")
expect_line("${listing}" "  stream 1: audio MPEG layer-3, 2 channels, 44100 Hz, 16000 bytes/s, block 417, codec delay 1393")
# Audio frames last 1152 / 44100 s = 261224 units; video frames 400000.
expect_line("${listing}" "packet 0 at 45: stream 0, time 0, length 5")
expect_line("${listing}" "packet 1 at 70: stream 1, time 0, length 417")
expect_line("${listing}" "packet 2 at 507: stream 1, time 261224, length 417")
expect_line("${listing}" "packet 3 at 944: stream 0, time 400000, length 9")
expect_line("${listing}" "packet 4 at 973: stream 1, time 522448, length 417")
expect_line("${listing}" "undamaged, 1410 bytes")

# Audio alone is stream 0.
run(0 out "wrote audio.kve: 1344 bytes" "${WRITER}" audio.kve --mp3 audio.mp3 --duration 78)
run(0 listing "undamaged, 1344 bytes" "${LISTER}" audio.kve)
expect_line("${listing}" "file header at 0: duration 78 ms, 1 streams")
expect_line("${listing}" "  stream 0: audio MPEG layer-3, 2 channels, 44100 Hz, 16000 bytes/s, block 417, codec delay 1393")
expect_line("${listing}" "packet 0 at 33: stream 0, time 0, length 417")
expect_line("${listing}" "packet 2 at 907: stream 0, time 522448, length 417")
expect_line("${listing}" "undamaged, 1344 bytes")

# Junk between two files is the first damaged byte; the listing resumes at the second file.
# (CMake strings hold no zero bytes, so damaged files are joined from whole files.)
file(WRITE "${WORK_DIR}/junk.bin" "junk")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat out.kve junk.bin audio.kve junk.bin
                WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_FILE "${WORK_DIR}/damaged.kve" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot join the damaged file")
endif()
run(1 listing "first damaged byte at 1410" "${LISTER}" damaged.kve)
expect_line("${listing}" "packet 4 at 973: stream 1, time 522448, length 417")
expect_line("${listing}" "resumed at 1414")
expect_line("${listing}" "file header at 1414: duration 78 ms, 1 streams")
expect_line("${listing}" "packet 7 at 2321: stream 0, time 522448, length 417")
expect_line("${listing}" "first damaged byte at 1410")

# Refusals: a picture that does not exist, an MP3 file that is no MP3, a file that is not there.
run(1 out "kve-write: cannot read missing.bin" "${WRITER}" bad.kve --picture missing.bin)
run(1 out "kve-write: junk.bin: no whole MP3 layer-3 frame" "${WRITER}" bad.kve --mp3 junk.bin)
run(2 out "usage: kve-write" "${WRITER}" bad.kve --fps 0 --picture pic0.bin)
run(2 out "kve-list: cannot read missing.kve" "${LISTER}" missing.kve)
if(EXISTS "${WORK_DIR}/bad.kve")
  message(FATAL_ERROR "a refused run left an output file")
endif()
