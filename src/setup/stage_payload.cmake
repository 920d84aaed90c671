# Copies the payload's files into the stage folder under fixed names, as real files (links are
# read through), so the setup executable can link them in. Run by the setup target's build.
#   cmake -DSTAGE=<folder> -DITEMS=<name>=<file>|<name>=<file>... -DSTAMP=<file> -P stage_payload.cmake
# An item with an empty file is skipped (a program this build does not make).
string(REPLACE "|" ";" items "${ITEMS}")
file(MAKE_DIRECTORY "${STAGE}")
foreach(item IN LISTS items)
    string(FIND "${item}" "=" at)
    string(SUBSTRING "${item}" 0 ${at} name)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${item}" ${from} -1 source)
    if(source STREQUAL "")
        file(REMOVE "${STAGE}/${name}")
        continue()
    endif()
    file(COPY_FILE "${source}" "${STAGE}/${name}" ONLY_IF_DIFFERENT)
endforeach()
file(TOUCH "${STAMP}")
