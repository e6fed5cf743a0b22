# Runs scripts/check_layering.cmake on small source trees written here, in a folder of its own
# under WORK: a tree holding one forbidden include must fail and name that include; a tree whose
# includes are all allowed (in every spelling) must pass.
# Run: cmake -DSCRIPT=<check_layering.cmake> -DWORK=<scratch folder> -P layering_check.cmake
string(RANDOM LENGTH 12 suffix)
set(base "${WORK}/layering-${suffix}")
set(errors "")

# Writes a tree under <base>/<name>: the files given as "folder/file.cpp|text" pairs, each text
# with "\n" for a new line, then runs the check on it; result and output in the caller's
# variables rc and out.
function(run_check name)
  set(root "${base}/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(folder platform services frame stock_register transactions inventory materials production admin mail)
    file(MAKE_DIRECTORY "${root}/${folder}")
  endforeach()
  foreach(spec ${ARGN})
    string(FIND "${spec}" "|" bar)
    string(SUBSTRING "${spec}" 0 ${bar} file)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${spec}" ${start} -1 text)
    file(WRITE "${root}/${file}" "${text}\n")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${SCRIPT}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(rc "${result}" PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()

# The allowed includes, in every spelling, in every layer.
set(clean
  "platform/Db.cpp|#include \"platform/Db.h\"\n#include <QString>\n// #include \"services/Note.h\" is a comment"
  "platform/sub/Ext.c|#  include <platform/Db.h>"
  "services/Help.cpp|#include \"platform/Db.h\"\n  #\tinclude <services/Other.h>\n#include \"servicesx/Not.h\""
  "materials/frmA.cpp|#include \"materials/frmA.h\"\n#include <services/Help.h>\n\t#  include \"platform/Db.h\"\n#include \"materials_extra/Not.h\""
  "inventory/frmB.cpp|#include\"inventory/frmB.h\"\n#include \"../services/Help.h\""
  "frame/Main.cpp|#include \"materials/frmA.h\"\n#include <inventory/frmB.h>\n#include \"services/Help.h\"")

run_check(clean ${clean})
if(NOT rc EQUAL 0)
  string(APPEND errors "\nthe clean tree failed the check: ${out}")
endif()

# One forbidden include per tree, on top of the clean files: "case name|file|line".
set(cases
  "quotes|services/Bad.cpp|#include \"materials/frmA.h\""
  "angle brackets|services/Bad.cpp|#include <materials/frmA.h>"
  "blanks after the hash|platform/Bad.cpp|#  include \"services/Help.h\""
  "tab after the hash|materials/Bad.cpp|#\tinclude \"inventory/frmB.h\""
  "blanks before the hash|inventory/Bad.h|   #include \"frame/Main.h\""
  "tab before the hash, angle brackets|admin/Bad.cpp|\t#\t include <mail/Mail.h>"
  "no blank before the quote|production/Bad.cpp|#include\"stock_register/Reg.h\""
  "relative path|transactions/Bad.cpp|#include \"../materials/frmA.h\""
  "header of a subfolder|platform/sub/Bad.h|# include <frame/Main.h>"
  "C source|platform/sub/Bad.c|#include \"services/Help.h\"")

foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 title)
  list(GET parts 1 file)
  list(GET parts 2 line)
  string(MAKE_C_IDENTIFIER "${title}" dir)
  run_check(${dir} ${clean} "${file}|${line}")
  if(rc EQUAL 0)
    string(APPEND errors "\n${title}: the check let \"${line}\" in ${file} through")
  elseif(NOT out MATCHES "Layering broken" OR NOT out MATCHES "${file}")
    string(APPEND errors "\n${title}: the check failed without naming ${file}: ${out}")
  endif()
endforeach()

file(REMOVE_RECURSE "${base}")
if(errors)
  message(FATAL_ERROR "The layering check is wrong:${errors}")
endif()
message(STATUS "The layering check passed the clean tree and caught every forbidden include")
