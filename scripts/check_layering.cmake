# Fails when a folder includes a header of a folder above it: core/ must not include
# project/ or driver/, and project/ must not include driver/. The reader and the processor
# lean on each other, but the reader reaches into the processor only through the headers
# listed below. Run as
#   cmake -DSOURCE_DIR=<repository> -P scripts/check_layering.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layering: SOURCE_DIR is not set")
endif()

set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<]")

set(violations "")
# Each rule: the folder, then the include prefixes it must not use.
foreach(rule "core|project/;driver/" "project|driver/")
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(REMOVE_AT parts 0)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "${include_pattern}")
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

# The processor headers that the reader may include: the store's types and the services
# that its parser uses, and the evaluation, which only the reading of a project calls. An
# entry is a header, or a header, '|' and the only reader files that may include it.
set(reader_crossings
  "project/processor/prj-exceptions.hpp"
  "project/processor/prj-name_hash.hpp"
  "project/processor/prj-nesting.hpp"
  "project/processor/prj-ref_index.hpp"
  "project/processor/prj-require_token.hpp"
  "project/processor/prj-store.hpp"
  "project/processor/prj-text_buffer.hpp"
  "project/processor/prj-trace.hpp"
  "project/processor/prj-proc.hpp|project/reader/prj-load.cpp")

set(crossings "")
file(GLOB_RECURSE files "${SOURCE_DIR}/project/reader/*.hpp" "${SOURCE_DIR}/project/reader/*.cpp")
foreach(file ${files})
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
  file(STRINGS "${file}" includes REGEX "${include_pattern}project/processor/")
  foreach(line ${includes})
    string(REGEX REPLACE "${include_pattern}(project/processor/[^\">]*).*$" "\\1" header "${line}")
    set(allowed FALSE)
    foreach(entry ${reader_crossings})
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 allowed_header)
      list(REMOVE_AT parts 0)
      if(header STREQUAL allowed_header AND (NOT parts OR shown IN_LIST parts))
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      string(APPEND crossings "  ${shown}: ${line}\n")
    endif()
  endforeach()
endforeach()

set(report "")
if(violations)
  string(APPEND report "includes that cross the layering (core < project < driver):\n${violations}")
endif()
if(crossings)
  string(APPEND report
         "reader includes of the processor beyond the allowed crossings "
         "(scripts/check_layering.cmake lists them):\n${crossings}")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
