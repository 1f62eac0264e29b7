# The compiler fuzzer's corpus, for the test that replays it (Tests/Hlsl) and for the fuzz run
# (Tests/Fuzz): HLSL_CORPUS_DIR and HLSL_CORPUS_FILES, the files of its Seeds and Regressions
# folders relative to it, sorted. A file added or removed reconfigures the build.
set(HLSL_CORPUS_DIR ${CMAKE_CURRENT_LIST_DIR}/HlslCorpus)
file(GLOB HLSL_CORPUS_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${HLSL_CORPUS_DIR}
     ${HLSL_CORPUS_DIR}/Seeds/* ${HLSL_CORPUS_DIR}/Regressions/*)
list(SORT HLSL_CORPUS_FILES)
# Plain names, so that the list joined with commas (libFuzzer's seed list, the replay test's
# definition) splits back unchanged.
foreach(file IN LISTS HLSL_CORPUS_FILES)
    if(NOT file MATCHES "^[A-Za-z]+/[A-Za-z0-9._-]+$")
        message(FATAL_ERROR "the fuzz corpus file ${HLSL_CORPUS_DIR}/${file} needs a plain name: "
                            "letters, digits, '.', '_' and '-'")
    endif()
endforeach()
