# Fails when a folder includes a header of a folder above it: core/ must not include
# project/ or driver/, and project/ must not include driver/. Run as
#   cmake -DSOURCE_DIR=<repository> -P scripts/check_layering.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layering: SOURCE_DIR is not set")
endif()

set(violations "")
# Each rule: the folder, then the include prefixes it must not use.
foreach(rule "core|project/;driver/" "project|driver/")
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(REMOVE_AT parts 0)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      foreach(forbidden ${parts})
        if(line MATCHES "[\"<]${forbidden}")
          file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
          string(APPEND violations "  ${shown}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "includes that cross the layering (core < project < driver):\n${violations}")
endif()
