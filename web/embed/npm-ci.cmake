# Runs `npm ci` in WEB_DIR unless node_modules is there and newer than the lock file.
set(marker "${WEB_DIR}/node_modules/.package-lock.json")
if(EXISTS "${marker}" AND NOT "${WEB_DIR}/package-lock.json" IS_NEWER_THAN "${marker}")
  return()
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env NEXT_TELEMETRY_DISABLED=1 "${NPM}" ci --no-audit --no-fund
  WORKING_DIRECTORY "${WEB_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm ci failed in ${WEB_DIR}")
endif()
