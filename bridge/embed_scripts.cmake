# Writes the Quarro page scripts into a C++ fragment as raw string literals, for
# page_scripts.cpp to include.
# -DOUT=<file> -DBRIDGE=<js> -DSTATUS=<js> -DSTART=<js> -DTAKE=<js>
set(body "// Written by bridge/embed_scripts.cmake from bridge/scripts/.\nnamespace {\n")
foreach(pair "kBridgeText;${BRIDGE}" "kStatusText;${STATUS}" "kStartText;${START}" "kTakeText;${TAKE}")
  list(GET pair 0 name)
  list(GET pair 1 file)
  file(READ "${file}" text)
  string(FIND "${text}" ")JS\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} contains the raw-string delimiter")
  endif()
  string(APPEND body "constexpr std::string_view ${name} = R\"JS(${text})JS\";\n")
endforeach()
string(APPEND body "}  // namespace\n")
file(WRITE "${OUT}" "${body}")
