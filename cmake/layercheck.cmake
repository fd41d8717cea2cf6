# Checks the includes of the source tree against its layers:
#
#   platform <- screen <- engine <- runs and services <- the program
#
# where the program is its start-up, its wiring and its entry point (files of
# services/ that nothing below them may include), and the shared library both
# programs link (downloads, the site-address list, versions, the machine
# identity), which sits on platform only and is all that the companion may use
# of services/. The browser engine's module (webpage/) is loaded into the
# program but sees nothing of it beyond the module interface. Includes are checked in both forms, "folder/file.h" and
# <folder/file.h> (the latter only for the tree's own folders).
#
#   cmake -DSOURCE_DIR=<tree> [-DFOLDERS=<folder;...>] -P layercheck.cmake
#
# Fails, naming every include that crosses a layer, when one does. FOLDERS
# (default: every layered folder) limits the files checked.

cmake_minimum_required(VERSION 3.25)

set(allowed_platform platform)
set(allowed_screen platform screen)
set(allowed_engine platform screen engine)
set(allowed_runs platform screen engine runs services)
set(allowed_services platform screen engine runs services)
set(allowed_program platform screen engine runs services)
set(allowed_companion platform companion)
set(allowed_shared platform)
set(allowed_webpage)
set(shared_headers services/download.h services/routines.h services/shellopen.h services/versionstamp.h)
set(shared_files services/curlondemand.cpp services/download.cpp services/download.h services/routines.cpp
    services/routines.h services/shellopen.cpp services/shellopen.h services/versionstamp.h)
set(webpage_headers engine/webpageview.h)
set(program_files services/main.cpp services/startup.cpp services/startup.h services/wiring.cpp services/wiring.h)
# The tree's own folders: an include in angle brackets of one of these is the
# tree's too.
set(tree_folders platform screen engine runs services companion webpage tests)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "layercheck: SOURCE_DIR is not set")
endif()
if(NOT FOLDERS)
    set(FOLDERS platform screen engine runs services companion webpage)
endif()

set(crossings)
foreach(folder ${FOLDERS})
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    foreach(file ${files})
        set(layer ${folder})
        if(file IN_LIST shared_files)
            set(layer shared)
        elseif(file IN_LIST program_files)
            set(layer program)
        endif()
        file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">/]+/")
        foreach(line ${includes})
            string(REGEX MATCH "[\"<](([^\">/]+)/[^\">]*)[\">]" found "${line}")
            set(target ${CMAKE_MATCH_1})
            set(target_folder ${CMAKE_MATCH_2})
            if(line MATCHES "include[ \t]*<" AND NOT target_folder IN_LIST tree_folders)
                continue()  # a system or library header
            endif()
            if(target IN_LIST program_files AND NOT layer STREQUAL "program")
                list(APPEND crossings "${file} includes ${target} (only the program's start-up may include it)")
                continue()
            endif()
            if(target_folder IN_LIST allowed_${layer})
                continue()
            endif()
            if(target IN_LIST shared_headers AND (layer STREQUAL "companion" OR layer STREQUAL "shared"))
                continue()
            endif()
            if(layer STREQUAL "webpage")
                if(target IN_LIST webpage_headers)
                    continue()
                endif()
                list(APPEND crossings "${file} includes ${target} (webpage may include only: ${webpage_headers})")
                continue()
            endif()
            list(APPEND crossings "${file} includes ${target} (${layer} may include only: ${allowed_${layer}})")
        endforeach()
    endforeach()
endforeach()

if(crossings)
    list(JOIN crossings "\n  " text)
    message(FATAL_ERROR "Includes that cross the layers:\n  ${text}")
endif()
