# Helpers shared by the folders' CMakeLists.

# zira_library(<name> [OUTPUT_NAME <file name>] SOURCES ... [LINK ...])
# Builds the deliverable's objects once: <name>_obj (linked by the deliverable's own tests, which
# may reach its hidden helpers) and the shared library <name> in the program folder.
function(zira_library name)
    cmake_parse_arguments(A "" "OUTPUT_NAME" "SOURCES;LINK" ${ARGN})
    add_library(${name}_obj OBJECT ${A_SOURCES})
    target_link_libraries(${name}_obj PUBLIC ${A_LINK})
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_obj>)
    target_link_libraries(${name} PUBLIC ${A_LINK})
    if(A_OUTPUT_NAME)
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
    endif()
endfunction()

# zira_module(<file name> SOURCES ... [LINK ...])
# An outside module loaded by name at run time: "<file name>.so" in the program folder, no "lib".
function(zira_module name)
    cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
    add_library(${name} MODULE ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINK})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
endfunction()

# zira_tests(<name> SOURCES ... [LINK ...] [RESOURCE_LOCK ...] [DEPENDS ...])
# One GoogleTest executable per tests/ folder, registered with CTest as one test, with the tests'
# shared support (testsupport/). Tests that use a fixed system-wide name (a shared-memory or mutex
# name) list it under RESOURCE_LOCK so that CTest never runs two such executables at once. DEPENDS names modules the tests load by name.
function(zira_tests name)
    if(NOT ZIRA_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "" "SOURCES;LINK;RESOURCE_LOCK;DEPENDS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINK} testsupport GTest::gtest GTest::gtest_main
                          Threads::Threads)
    if(A_DEPENDS)
        add_dependencies(${name} ${A_DEPENDS})
    endif()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${ZIRA_BIN_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=second_deadlock_stack=1")
    if(A_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${A_RESOURCE_LOCK}")
    endif()
endfunction()
