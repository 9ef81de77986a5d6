# The windows' artwork: the PNG files in resources/ and, made from them by the build, their raw
# pixels, which both windows show without a decoder. Needs ImageMagick's convert.
set(DAZIZUD_ARTWORK "${PROJECT_SOURCE_DIR}/resources")
find_program(DAZIZUD_CONVERT NAMES convert REQUIRED)

# dazizud_artwork_pixels(<out_var> <folder> <layout>): for the logo, the icon and the busy
# cursor, a rule that writes the picture's pixels, 8 bits a channel in <layout> order (RGBA or
# BGRA; alpha straight, rows from the top), to <folder>/<picture>.<layout in lower case>.
# <out_var> receives the files.
function(dazizud_artwork_pixels out_var folder layout)
  string(TOLOWER "${layout}" extension)
  set(files)
  foreach(picture logo dazizud busy_cursor)
    add_custom_command(OUTPUT ${folder}/${picture}.${extension}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${DAZIZUD_CONVERT} ${DAZIZUD_ARTWORK}/${picture}.png -depth 8 ${layout}:${folder}/${picture}.${extension}
      DEPENDS ${DAZIZUD_ARTWORK}/${picture}.png
      COMMENT "Raw pixels of ${picture}.png")
    list(APPEND files ${folder}/${picture}.${extension})
  endforeach()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()
