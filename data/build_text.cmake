# Joins the language fragments into one UTF-8 file, then converts it to ISO-8859-1, the
# encoding the game's fonts map. A character outside Latin-1 fails the build.
set(joined "${OUT}.utf8")
file(WRITE ${joined} "")
foreach(f ${FRAGMENTS})
  file(READ ${f} content)
  file(APPEND ${joined} "${content}\n")
endforeach()
execute_process(COMMAND iconv -f UTF-8 -t ISO-8859-1 ${joined}
                OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the language fragments hold a character that ISO-8859-1 cannot encode")
endif()
file(RENAME ${OUT}.tmp ${OUT})
file(REMOVE ${joined})
