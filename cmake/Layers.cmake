# The layers of the sender, bottom to top: base, text, platform, xml, files, service, run,
# window_model (the status window without its toolkit), then the programs (app, app_win32,
# cli). Each layer is one static library that links only layers below it, and each exposes
# only its own folder to its users: the include root of a layer holds a link named after
# the folder (build/include/<layer>/<layer> -> <source>/<layer>),
# so `#include "platform/file_kind.h"` works wherever dazizud_platform is linked, and a
# header of a higher layer cannot be found from a lower one. scripts/check-layers.sh checks
# the same rule on the sources.

# dazizud_expose_folder(TARGET FOLDER): gives TARGET and its users FOLDER (relative to the
# project, e.g. "platform" or "tests/support") as "FOLDER/<header>".
function(dazizud_expose_folder target folder)
  dazizud_folder_root(${folder} root)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# dazizud_folder_root(FOLDER VAR): sets VAR to the include root that holds only FOLDER.
function(dazizud_folder_root folder var)
  string(REPLACE "/" "_" root_name "${folder}")
  set(root "${PROJECT_BINARY_DIR}/include/${root_name}")
  set(link "${root}/${folder}")
  get_filename_component(link_parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT EXISTS "${link}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
  endif()
  set(${var} "${root}" PARENT_SCOPE)
endfunction()

# dazizud_layer(NAME FOLDER SOURCES... ): the static library of one layer.
function(dazizud_layer name folder)
  add_library(${name} STATIC ${ARGN})
  dazizud_expose_folder(${name} ${folder})
  dazizud_warnings(${name})
  if(DAZIZUD_FUZZ)
    target_compile_options(${name} PRIVATE ${DAZIZUD_FUZZ_FLAGS})
  endif()
endfunction()

# The layer libraries; bench/ and fuzz/ link the top one and so all of them.
set(DAZIZUD_LAYER_LIBRARIES dazizud_base dazizud_text dazizud_platform dazizud_xml dazizud_files
                            dazizud_service dazizud_run)
