# Fails unless the newest entry of each of the release notes names the version being built: the metainfo's
# first <release>, the Debian changelog's first entry and the manual page's title. A version raised without
# them would ship notes, a package changelog and a manual page of the version before.
# cmake -DVERSION=... -DMETAINFO=... -DCHANGELOG=... -DMANUAL=... -P check_release_notes.cmake
file(READ "${METAINFO}" metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" unused "${metainfo}")
set(metainfo_version "${CMAKE_MATCH_1}")
file(STRINGS "${CHANGELOG}" changelog LIMIT_COUNT 1)
string(REGEX MATCH "^clicktrove \\(([^)]*)\\)" unused "${changelog}")
set(changelog_version "${CMAKE_MATCH_1}")
file(STRINGS "${MANUAL}" title REGEX "^\\.TH ")
string(REGEX MATCH "\"Clicktrove ([^\"]*)\"" unused "${title}")
set(manual_version "${CMAKE_MATCH_1}")
foreach(source metainfo changelog manual)
  if(NOT "${${source}_version}" STREQUAL "${VERSION}")
    message(FATAL_ERROR "the ${source}'s newest release is '${${source}_version}', not ${VERSION}")
  endif()
endforeach()
