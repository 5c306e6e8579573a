# Stamps a binary with its version resource: four version numbers and the
# "041904E3" string entries, in an ELF note that FileVersion and
# GetStringFileInfo read back from any file. A Windows build would compile a
# VERSIONINFO resource here instead.
set(LARKSPUR_VERSION_NOTE_SOURCE ${CMAKE_BINARY_DIR}/generated/versionnote.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/versionnote.cpp.in ${LARKSPUR_VERSION_NOTE_SOURCE} @ONLY)

function(larkspur_version_note target)
    target_sources(${target} PRIVATE ${LARKSPUR_VERSION_NOTE_SOURCE})
endfunction()
