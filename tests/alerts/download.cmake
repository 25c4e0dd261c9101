# The document download against a loopback server, and revealing saved files.
add_executable(download_tests document_download_test.cpp)
target_link_libraries(download_tests PRIVATE pommeray_alerts GTest::gtest GTest::gtest_main PkgConfig::HTTPLIB)
# cpp-httplib's header does not build clean under the project's warnings.
target_compile_options(download_tests PRIVATE -Wno-old-style-cast -Wno-shadow -Wno-null-dereference)
gtest_discover_tests(download_tests DISCOVERY_TIMEOUT 30)

# Owns org.freedesktop.FileManager1 on a private session bus without service activation.
add_executable(saved_files_tests saved_files_test.cpp)
target_link_libraries(saved_files_tests PRIVATE pommeray_alerts GTest::gtest GTest::gtest_main)
find_program(DBUS_RUN_SESSION dbus-run-session)
if(DBUS_RUN_SESSION)
  add_test(NAME saved_files_tests
    COMMAND ${DBUS_RUN_SESSION} --config-file=${PROJECT_SOURCE_DIR}/tests/platform/notifications-bus.conf --
            $<TARGET_FILE:saved_files_tests>)
endif()
