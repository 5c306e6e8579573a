# One static library per source folder. A layer names the layers below it that
# it may use and the Qt modules it needs; both reach its users through PUBLIC
# links, because its headers include theirs. Qt's include folders come only
# with the modules linked, so a Widgets header in a Core layer does not compile.
#
#   larkspur_layer(<target> [USES <layer targets...>] [QT <Qt modules...>]
#                  [PRIVATE <other libraries...>] [EXCLUDE <file names...>])
#
# The folder's *.cpp and *.h are globbed (files added on other branches are
# picked up); EXCLUDE leaves out sources that belong to another target of the
# same folder. Files under the folder's resources/ are compiled in and appear
# as ":/<folder>/resources/<name>".
function(larkspur_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "USES;QT;PRIVATE;EXCLUDE")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(name IN LISTS layer_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    list(TRANSFORM layer_QT PREPEND Qt6::)
    target_link_libraries(${target} PUBLIC ${layer_USES} ${layer_QT} PRIVATE ${layer_PRIVATE})
    larkspur_warnings(${target})
    larkspur_library_code(${target})
    larkspur_line_tables(${target})

    file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/*)
    if(resources)
        # On a static library Qt links the resource objects into every program
        # that uses the layer, so the files are there without Q_INIT_RESOURCE.
        qt_add_resources(${target} ${target}_resources PREFIX "/" BASE ${PROJECT_SOURCE_DIR}
            FILES ${resources})
    endif()
endfunction()

# Code that also goes into the shared library is position independent and
# sees no interposition: apart from the exported entry points every symbol is
# hidden, and std:: templates that keep default visibility may still be
# inlined and called directly.
function(larkspur_library_code target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
        target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    endif()
endfunction()

# Release builds keep the routines' names and line tables (no types, no
# locals: a small part of full debug information), so that the stack traces
# of the error report name the source file and line of each of our frames.
function(larkspur_line_tables target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-g1>)
    endif()
endfunction()

# The layer target of a source folder: reportpack/script -> larkspur_script.
function(larkspur_layer_target folder result)
    get_filename_component(name ${folder} NAME)
    set(${result} larkspur_${name} PARENT_SCOPE)
endfunction()
