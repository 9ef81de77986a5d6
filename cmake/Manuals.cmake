# Manual pages: Markdown sources in man/, filled with this build's defaults at configure time,
# turned into troff by go-md2man and compressed with gzip -9n (no name, no time stamp) at build
# time. The changelog is compressed the same way. Both land in DAZIZUD_GENERATED_DOCS_DIR.
set(DAZIZUD_GENERATED_DOCS_DIR "${PROJECT_BINARY_DIR}/packaging")
set(DAZIZUD_CHANGELOG "${PROJECT_SOURCE_DIR}/packaging/changelog")

# The changelog's newest entry names the version being packaged and dates the manual pages.
file(STRINGS "${DAZIZUD_CHANGELOG}" changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^dazizud \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog does not start with a \"dazizud (<version>)\" entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: "
                      "add an entry for ${PROJECT_VERSION}")
endif()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], [0-9]+ ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(month_abbreviation "${CMAKE_MATCH_1}")
    set(DAZIZUD_MAN_YEAR "${CMAKE_MATCH_2}")
    break()
  endif()
endforeach()
set(month_names January February March April May June July August September October November December)
set(month_abbreviations Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND month_abbreviations "${month_abbreviation}" month_index)
if(month_index LESS 0)
  message(FATAL_ERROR "packaging/changelog's newest entry has no trailer line with a date")
endif()
list(GET month_names ${month_index} month_name)
set(DAZIZUD_MAN_DATE "${month_name} ${DAZIZUD_MAN_YEAR}")

add_custom_command(
  OUTPUT "${DAZIZUD_GENERATED_DOCS_DIR}/changelog.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${DAZIZUD_GENERATED_DOCS_DIR}"
  COMMAND gzip -9n -c "${DAZIZUD_CHANGELOG}" > "${DAZIZUD_GENERATED_DOCS_DIR}/changelog.gz"
  DEPENDS "${DAZIZUD_CHANGELOG}"
  COMMENT "Compressing the changelog"
  VERBATIM)
set(DAZIZUD_GENERATED_DOCS "${DAZIZUD_GENERATED_DOCS_DIR}/changelog.gz")

# The example deployment file shows this build's defaults.
configure_file("${PROJECT_SOURCE_DIR}/packaging/dazizud.ini.in" "${DAZIZUD_GENERATED_DOCS_DIR}/dazizud.ini" @ONLY)

find_program(DAZIZUD_GO_MD2MAN go-md2man)
set(DAZIZUD_MANUAL_PAGES dazizud dazizud-send dazizud-standin dazizud-standin-ca)
if(NOT DAZIZUD_GO_MD2MAN)
  message(WARNING "go-md2man not found (scripts/install-deps.sh installs it): the build makes no manual pages")
  set(DAZIZUD_MANUAL_PAGES "")
endif()

# The sections the two sender pages share.
file(READ "${PROJECT_SOURCE_DIR}/man/sender-common.md.in" sender_common)
string(CONFIGURE "${sender_common}" DAZIZUD_MAN_SENDER_COMMON @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/man/sender-common.md.in")

foreach(page IN LISTS DAZIZUD_MANUAL_PAGES)
  set(markdown "${DAZIZUD_GENERATED_DOCS_DIR}/man/${page}.1.md")
  set(troff "${DAZIZUD_GENERATED_DOCS_DIR}/man/${page}.1")
  configure_file("${PROJECT_SOURCE_DIR}/man/${page}.1.md.in" "${markdown}" @ONLY)
  add_custom_command(
    OUTPUT "${troff}.gz"
    COMMAND "${DAZIZUD_GO_MD2MAN}" -in "${markdown}" -out "${troff}"
    COMMAND gzip -9n -f "${troff}"
    DEPENDS "${markdown}"
    COMMENT "Manual page ${page}(1)"
    VERBATIM)
  list(APPEND DAZIZUD_GENERATED_DOCS "${troff}.gz")
endforeach()

add_custom_target(dazizud_docs ALL DEPENDS ${DAZIZUD_GENERATED_DOCS})
