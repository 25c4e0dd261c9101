# pommeray_pack_assets(<target> EXPORT_DIR <dir> NAME <c-name> FUNCTION <c++-name> [DEPENDS ...])
# Runs pack.mjs over an export folder and builds the generated table and blob
# into a static library exposing FUNCTION.
find_program(POMMERAY_NODE node REQUIRED)

function(pommeray_pack_assets target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORT_DIR;NAME;FUNCTION" "DEPENDS")
  set(packer "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pack.mjs")
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/gen")
  set(cpp "${gen}/${arg_NAME}.cpp")
  set(asm "${gen}/${arg_NAME}.S")
  set(bin "${gen}/${arg_NAME}.bin")
  add_custom_command(
    OUTPUT "${cpp}" "${asm}" "${bin}"
    COMMAND "${POMMERAY_NODE}" "${packer}" "${arg_EXPORT_DIR}" "${gen}"
            --name "${arg_NAME}" --function "${arg_FUNCTION}"
            --cache "${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}-brotli-cache"
    DEPENDS "${packer}" ${arg_DEPENDS}
    COMMENT "Packing ${arg_EXPORT_DIR} into the asset table ${arg_NAME}"
    VERBATIM)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${bin}")
  add_library(${target} STATIC "${cpp}" "${asm}")
  target_link_libraries(${target} PUBLIC pommeray_web_embed)
endfunction()
