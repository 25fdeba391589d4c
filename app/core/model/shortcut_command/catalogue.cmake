# The built-in command catalogue. Its table is checked and turned into C++ source at build
# time by a host program of ours, so a damaged edit of the table fails the build.
set(KORVANE_CATALOGUE_TABLE ${CMAKE_CURRENT_LIST_DIR}/default_shortcut_command.tsv)
set(KORVANE_CATALOGUE_GENERATOR_SOURCE
    ${CMAKE_CURRENT_LIST_DIR}/default_shortcut_command_generator.cpp)
add_executable(default_shortcut_command_generator ${KORVANE_CATALOGUE_GENERATOR_SOURCE})
set_target_properties(default_shortcut_command_generator PROPERTIES AUTOMOC OFF AUTOUIC OFF
                                                                    AUTORCC OFF)

# The application's source glob finds the generator too; it is a program of the build alone.
get_target_property(korvane_app_sources korvane_app SOURCES)
list(REMOVE_ITEM korvane_app_sources ${KORVANE_CATALOGUE_GENERATOR_SOURCE})
set_target_properties(korvane_app PROPERTIES SOURCES "${korvane_app_sources}")

set(KORVANE_CATALOGUE_ROWS ${CMAKE_CURRENT_BINARY_DIR}/default_shortcut_command_rows.cpp)
add_custom_command(
    OUTPUT ${KORVANE_CATALOGUE_ROWS}
    COMMAND default_shortcut_command_generator ${KORVANE_CATALOGUE_TABLE} ${KORVANE_CATALOGUE_ROWS}
    DEPENDS default_shortcut_command_generator ${KORVANE_CATALOGUE_TABLE}
    COMMENT "Checking the command catalogue and writing its rows"
    VERBATIM)
# Plain data: the application's precompiled Qt headers would only slow it down.
set_source_files_properties(${KORVANE_CATALOGUE_ROWS} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
target_sources(korvane_app PRIVATE ${KORVANE_CATALOGUE_ROWS})
