# Rasterises one sprite: cmake -DRSVG=... -DSVG=... -DPNG=... -DWIDTH=... -DHEIGHT=... -DDEPFILE=... -P
# rsvg-convert quietly draws nothing for a <use> whose file or id is missing, so those references are
# checked here first; the files they name are written to DEPFILE so editing them re-runs this sprite.
cmake_minimum_required(VERSION 3.25)

foreach(required RSVG SVG PNG WIDTH HEIGHT DEPFILE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "art: art_rasterise.cmake needs -D${required}=...")
  endif()
endforeach()

# Walks the svg and every file it reaches through href="file.svg#id", checking each file and id.
set(pending ${SVG})
set(visited)
while(pending)
  list(POP_FRONT pending current)
  if(current IN_LIST visited)
    continue()
  endif()
  list(APPEND visited ${current})
  file(READ ${current} text)
  get_filename_component(current_dir ${current} DIRECTORY)
  string(REGEX MATCHALL "href=\"[^\"#]+#[^\"]+\"" references "${text}")
  foreach(reference IN LISTS references)
    string(REGEX REPLACE "^href=\"([^\"#]+)#([^\"]+)\"$" "\\1" used_name "${reference}")
    string(REGEX REPLACE "^href=\"([^\"#]+)#([^\"]+)\"$" "\\2" used_id "${reference}")
    get_filename_component(used ${used_name} ABSOLUTE BASE_DIR ${current_dir})
    if(NOT EXISTS ${used})
      message(FATAL_ERROR "art: ${current}: href points at ${used_name}, which does not exist")
    endif()
    file(READ ${used} used_text)
    string(FIND "${used_text}" "id=\"${used_id}\"" id_at)
    if(id_at EQUAL -1)
      message(FATAL_ERROR "art: ${current}: href points at ${used_name}#${used_id}, but that file has no such id")
    endif()
    list(APPEND pending ${used})
  endforeach()
endwhile()

# A used file that does not parse is also skipped silently when drawn, so parse each one on its own.
set(used_files ${visited})
list(REMOVE_ITEM used_files ${SVG})
foreach(used IN LISTS used_files)
  execute_process(COMMAND ${RSVG} --width 8 --height 8 --format png ${used}
                  OUTPUT_QUIET ERROR_VARIABLE used_error RESULT_VARIABLE used_result)
  if(NOT used_result EQUAL 0)
    message(FATAL_ERROR "art: ${SVG} uses ${used}:\n${used_error}")
  endif()
endforeach()

execute_process(COMMAND ${RSVG} --width ${WIDTH} --height ${HEIGHT} --format png --output ${PNG} ${SVG}
                ERROR_VARIABLE convert_error RESULT_VARIABLE convert_result)
if(NOT convert_result EQUAL 0)
  file(REMOVE ${PNG})
  message(FATAL_ERROR "art: ${convert_error}")
endif()

list(JOIN visited " " dependencies)
file(WRITE ${DEPFILE} "${PNG}: ${dependencies}\n")
