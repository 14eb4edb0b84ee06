# The README's first code block is examples/encode.c, byte for byte, so that
# the example the consumer test builds is the one readers copy.
# cmake -DREADME= -DEXAMPLE= -P check_readme_example.cmake
file(READ ${README} readme)
file(READ ${EXAMPLE} example)
string(FIND "${readme}" "```" open)
if(open LESS 0)
  message(FATAL_ERROR "${README} has no code block")
endif()
string(SUBSTRING "${readme}" ${open} -1 rest)
string(FIND "${rest}" "\n" line_end)
math(EXPR body_start "${line_end} + 1")
string(SUBSTRING "${rest}" ${body_start} -1 rest)
string(FIND "${rest}" "```" close)
string(SUBSTRING "${rest}" 0 ${close} block)
if(NOT block STREQUAL example)
  message(FATAL_ERROR "the first code block of ${README} is not ${EXAMPLE}:\n${block}")
endif()
