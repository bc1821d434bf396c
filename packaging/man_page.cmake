# Writes the manual page from its template and the tables of controls and keys in the user's
# manual (docs/manual.md), so that the two never tell different things:
#   cmake -DMANUAL=docs/manual.md -DTEMPLATE=larkspur-eq.1.in -DOUTPUT=larkspur-eq.1 -P man_page.cmake
# @CONTROLS@ and @KEYS@ in the template stand for the rows of the tables whose first column is
# headed "Control" and "Key", each row a tagged paragraph: the first cell in bold, the second as
# its text. The cells may hold `code`, "quotes" and minus signs; nothing else of Markdown.

# A cell's text in the manual page's words.
function(troff_text text out)
  string(REGEX REPLACE "\\\\" "\\\\e" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fP" text "${text}")
  string(REGEX REPLACE "\"([^\"]*)\"" "\\\\(lq\\1\\\\(rq" text "${text}")
  # A minus before a number, as in "-12": a hyphen elsewhere.
  string(REGEX REPLACE "(^|[ (])-([0-9])" "\\1\\\\-\\2" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The rows of the table headed "| HEADING |" as tagged paragraphs.
function(table_paragraphs lines heading out)
  set(result "")
  set(inside FALSE)
  set(found FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\| ${heading} \\|")
      set(inside TRUE)
      set(found TRUE)
    elseif(inside AND line MATCHES "^\\|---")
    elseif(inside AND line MATCHES "^\\| *([^|]*[^ |]) *\\| *([^|]*[^ |]) *\\|$")
      troff_text("${CMAKE_MATCH_1}" tag)
      troff_text("${CMAKE_MATCH_2}" body)
      string(SUBSTRING "${body}" 0 1 first)
      string(TOUPPER "${first}" first)
      string(SUBSTRING "${body}" 1 -1 rest)
      string(APPEND result ".TP\n.B \"${tag}\"\n${first}${rest}.\n")
    else()
      set(inside FALSE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${MANUAL} has no table headed '${heading}'")
  endif()
  string(REGEX REPLACE "\n$" "" result "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

file(STRINGS "${MANUAL}" manual_lines)
table_paragraphs("${manual_lines}" "Control" CONTROLS)
table_paragraphs("${manual_lines}" "Key" KEYS)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
