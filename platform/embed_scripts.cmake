# Writes script files into a C++ fragment of raw string literals, one
# `const std::string_view NAME` each, for a source to include inside its namespace.
# -DOUT=<file> -DSCRIPTS=<NAME=file,NAME=file,...>
string(REPLACE "," ";" scripts "${SCRIPTS}")
set(body "// Written by platform/embed_scripts.cmake.\n")
foreach(script IN LISTS scripts)
  string(FIND "${script}" "=" at)
  string(SUBSTRING "${script}" 0 ${at} name)
  math(EXPR after "${at} + 1")
  string(SUBSTRING "${script}" ${after} -1 file)
  file(READ "${file}" text)
  string(FIND "${text}" ")JS\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} contains the raw-string delimiter")
  endif()
  string(APPEND body "const std::string_view ${name} = R\"JS(${text})JS\";\n")
endforeach()
file(WRITE "${OUT}" "${body}")
