# Helpers shared by the folders' CMakeLists.

# zira_library(<name> [OUTPUT_NAME <file name>] SOURCES ... [LINK ...])
# Builds the deliverable's objects once: <name>_obj (linked by the deliverable's own tests, which
# may reach its hidden helpers) and the shared library <name> in the program folder. Both carry
# the headers of the folder they are made in.
function(zira_library name)
    cmake_parse_arguments(A "" "OUTPUT_NAME" "SOURCES;LINK" ${ARGN})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    add_library(${name}_obj OBJECT ${A_SOURCES})
    target_link_libraries(${name}_obj PUBLIC ${A_LINK})
    zira_headers(${name}_obj PUBLIC ${folder})
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_obj>)
    target_link_libraries(${name} PUBLIC ${A_LINK})
    zira_headers(${name} PUBLIC ${folder})
    if(A_OUTPUT_NAME)
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
    endif()
endfunction()

# zira_module(<file name> SOURCES ... [LINK ...] [HEADERS <folder>...])
# An outside module loaded by name at run time: "<file name>.so" in the program folder, no "lib".
# HEADERS names the folders whose headers it uses without linking their library (the interface it
# implements, types of the platform's headers). A module made in a test folder (zira_test_folder)
# is a stand-in for the tests: built only with them, into the test-data folder.
function(zira_module name)
    cmake_parse_arguments(A "" "" "SOURCES;LINK;HEADERS" ${ARGN})
    zira_test_folder(test)
    if(test AND NOT ZIRA_BUILD_TESTS)
        return()
    endif()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    add_library(${name} MODULE ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINK})
    zira_headers(${name} PRIVATE ${folder} ${A_HEADERS})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
    if(test)
        zira_test_data(${name})
    endif()
endfunction()

# zira_test_folder(<variable>)
# Whether the folder being read holds test equipment: a tests/ folder or one below it, or the
# stand-ins of outside modules (modules/testkit).
function(zira_test_folder variable)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(folder MATCHES "(^|/)tests(/|$)" OR folder MATCHES "^modules/testkit(/|$)")
        set(${variable} TRUE PARENT_SCOPE)
    else()
        set(${variable} FALSE PARENT_SCOPE)
    endif()
endfunction()

# zira_test_data(<module target> [<subfolder>])
# Puts a module the tests load into the test-data folder (or a subfolder of it) instead of the
# program folder. Its file name is also its shared-object name: a test loads it by its path, and a
# later load by the bare name (the system's own, from the program folder) finds it loaded.
function(zira_test_data target)
    set(folder ${ZIRA_TEST_DATA_DIR})
    if(ARGC GREATER 1)
        set(folder ${folder}/${ARGV1})
    endif()
    get_target_property(output ${target} OUTPUT_NAME)
    if(NOT output)
        set(output ${target})
    endif()
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${folder})
    target_link_options(${target} PRIVATE -Wl,-soname,${output}.so)
endfunction()

# zira_sample(<file name> SOURCE <tool source> LINK <libraries...> [DEPENDS <targets...>])
# A sample file for a person to open, written when the tree is built into the samples folder by a
# small tool of the folder, with the project's own writers. The tool is run as
# `<tool> <file> <program folder>` (the program folder holds the modules a writer may load) and
# fails when its file does not read back.
function(zira_sample file)
    cmake_parse_arguments(A "" "SOURCE" "LINK;DEPENDS" ${ARGN})
    string(MAKE_C_IDENTIFIER ${file} id)
    string(TOLOWER ${id} id)
    add_executable(make_${id} ${A_SOURCE})
    target_link_libraries(make_${id} PRIVATE ${A_LINK})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    zira_headers(make_${id} PRIVATE ${folder})
    set_target_properties(make_${id} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
                                                BUILD_RPATH ${ZIRA_BIN_DIR})
    add_custom_command(
        OUTPUT ${ZIRA_SAMPLES_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIRA_SAMPLES_DIR}
        COMMAND make_${id} ${ZIRA_SAMPLES_DIR}/${file} ${ZIRA_BIN_DIR}
        DEPENDS make_${id} ${A_DEPENDS}
        COMMENT "Sample file ${file}"
        VERBATIM)
    add_custom_target(${id} ALL DEPENDS ${ZIRA_SAMPLES_DIR}/${file})
endfunction()

# zira_tests(<name> SOURCES ... [LINK ...] [HEADERS ...] [RESOURCE_LOCK ...] [DEPENDS ...])
# One GoogleTest executable per tests/ folder, registered with CTest as one test, with the tests'
# shared support (testsupport/) and its main, which gives the program names of its own for the
# objects other processes can meet. Tests that use another fixed resource of the machine list it
# under RESOURCE_LOCK so that CTest never runs two such executables at once. DEPENDS
# names modules the tests load by name, HEADERS the folders of those whose headers they read.
# SHARDS <n> registers a long program as n CTest tests <name>/1 .. <name>/n, each running every
# n-th of its tests (GoogleTest's sharding), so that CTest spreads it over n cores; its tests must
# not share anything between processes but what RESOURCE_LOCK names.
function(zira_tests name)
    if(NOT ZIRA_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "SHARDS" "SOURCES;LINK;HEADERS;RESOURCE_LOCK;DEPENDS" ${ARGN})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINK} testsupport testmain GTest::gtest
                          Threads::Threads)
    zira_headers(${name} PRIVATE ${folder} ${A_HEADERS})
    if(A_DEPENDS)
        add_dependencies(${name} ${A_DEPENDS})
    endif()
    set(tests ${name})
    if(A_SHARDS)
        set(tests)
        foreach(shard RANGE 1 ${A_SHARDS})
            list(APPEND tests ${name}/${shard})
        endforeach()
    endif()
    # The tests of the higher layers drive more of the tree and run longest: made later, they are
    # started first when CTest runs programs side by side in a tree without timings of its own.
    get_property(order GLOBAL PROPERTY ZIRA_TEST_COUNT)
    if(NOT order)
        set(order 0)
    endif()
    math(EXPR order "${order} + 1")
    set_property(GLOBAL PROPERTY ZIRA_TEST_COUNT ${order})
    set(shard 0)
    foreach(test ${tests})
        add_test(NAME ${test} COMMAND ${name} WORKING_DIRECTORY ${ZIRA_BIN_DIR})
        set_tests_properties(${test} PROPERTIES TIMEOUT 600
            ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=second_deadlock_stack=1")
        # Drive D (traces) of the tests that do not give it a folder of their own: in the
        # test-data folder, not the program folder.
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                     "ZIRA_DRIVE_D=${ZIRA_TEST_DATA_DIR}/D")
        if(A_SHARDS)
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                         "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${shard}")
            math(EXPR shard "${shard} + 1")
        endif()
        set_tests_properties(${test} PROPERTIES COST ${order})
        if(A_RESOURCE_LOCK)
            set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${A_RESOURCE_LOCK}")
        endif()
    endforeach()
endfunction()

# zira_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...)
# Gives a target the headers of source folders (relative to the top), included by their paths in
# the tree ("platform/ui/gdi/DC.h"). There is no include root over the whole tree: each folder gets
# an include folder of its own in the build tree, holding only that folder, so that a target sees
# the headers of the folders it names and of the libraries it links, and no others.
function(zira_headers target scope)
    foreach(folder ${ARGN})
        zira_header_root(root ${folder})
        target_include_directories(${target} ${scope} ${root})
    endforeach()
endfunction()

# zira_header_root(<variable> <folder>)
# The include folder of one source folder (made on first use), for tools other than the compiler
# that read the folder's headers (the resource compiler).
function(zira_header_root variable folder)
    string(REPLACE "/" "_" id ${folder})
    set(root ${CMAKE_BINARY_DIR}/include/${id})
    get_property(made GLOBAL PROPERTY ZIRA_HEADERS_${id})
    if(NOT made)
        set_property(GLOBAL PROPERTY ZIRA_HEADERS_${id} TRUE)
        _zira_link_folder(${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder})
    endif()
    set(${variable} ${root} PARENT_SCOPE)
endfunction()

# A folder that holds no other library's folder (one with a CMakeLists.txt of its own, tests/
# aside) is linked whole; otherwise its files are linked one by one and its other subfolders in
# turn. New files in such a folder make the next build configure again. Links already in place
# are kept; one of the other kind (the folder gained or lost a library's folder since the last
# configure) is taken away first, so that nothing is ever made through a link into the sources.
function(_zira_link_folder source link)
    file(GLOB_RECURSE lists RELATIVE ${source} ${source}/*/CMakeLists.txt)
    list(FILTER lists EXCLUDE REGEX "(^|/)tests/")
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT lists)
        _zira_link(${source} ${link})
        return()
    endif()
    if(IS_SYMLINK ${link})
        file(REMOVE ${link})
    endif()
    file(MAKE_DIRECTORY ${link})
    file(GLOB entries RELATIVE ${source} CONFIGURE_DEPENDS ${source}/*)
    foreach(entry ${entries})
        if(NOT IS_DIRECTORY ${source}/${entry})
            _zira_link(${source}/${entry} ${link}/${entry})
        elseif(entry STREQUAL "tests" OR NOT EXISTS ${source}/${entry}/CMakeLists.txt)
            _zira_link_folder(${source}/${entry} ${link}/${entry})
        endif()
    endforeach()
endfunction()

# A symbolic link at link to source, unless it is there already.
function(_zira_link source link)
    if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} target)
        if(target STREQUAL source)
            return()
        endif()
        file(REMOVE ${link})
    elseif(IS_DIRECTORY ${link})
        file(REMOVE_RECURSE ${link}) # our own folder of links, never followed into the sources
    endif()
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
endfunction()

# zira_link_every_executable(<library> <folder>)
# Links a library into every executable made in the folder and below (run after they are all
# made).
function(zira_link_every_executable library folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_link_libraries(${target} PRIVATE ${library})
        endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder ${subfolders})
        zira_link_every_executable(${library} ${subfolder})
    endforeach()
endfunction()
